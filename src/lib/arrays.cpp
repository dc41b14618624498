#include "lib/arrays.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/checked_math.h"
#include "columns/columns.h"
#include "columns/rows.h"
#include "lib/arrow.h"
#include "lib/errors.h"
#include "lib/owned.h"
#include "time/civil.h"

namespace marvek::py {

namespace {

using columns::kNaT;

// A class of numpy or pandas, found once its module has been imported by the program; this
// code never imports it.
class LoadedClass {
 public:
  constexpr LoadedClass(const char* module, const char* name) : module_(module), name_(name) {}

  bool holds(PyObject* object) {
    PyTypeObject* type = get();
    return type != nullptr && PyObject_TypeCheck(object, type);
  }

 private:
  PyTypeObject* get() {
    if (type_ != nullptr) return type_;
    PyObject* module = PyImport_GetModule(module_name());
    if (module == nullptr) {
      if (PyErr_Occurred()) throw PythonError{};
      return nullptr;
    }
    PyObject* found = PyObject_GetAttrString(module, name_);
    Py_DECREF(module);
    if (found == nullptr || !PyType_Check(found)) {
      PyErr_Clear();
      Py_XDECREF(found);
      return nullptr;
    }
    type_ = reinterpret_cast<PyTypeObject*>(found);  // classes of loaded modules stay loaded
    return type_;
  }

  PyObject* module_name() {
    if (name_object_ == nullptr) name_object_ = check(PyUnicode_InternFromString(module_));
    return name_object_;
  }

  const char* module_;
  const char* name_;
  PyObject* name_object_ = nullptr;
  PyTypeObject* type_ = nullptr;
};

LoadedClass numpy_array("numpy", "ndarray");
LoadedClass numpy_dtype("numpy", "dtype");
LoadedClass pandas_series("pandas", "Series");
LoadedClass pandas_index("pandas", "Index");

// A module the program has loaded (a new reference), asked for once one of its objects has been
// seen; ImportError if it is gone from sys.modules since.
Owned loaded_module(const char* name) {
  const Owned text(check(PyUnicode_FromString(name)));
  PyObject* module = PyImport_GetModule(text.get());
  if (module == nullptr && !PyErr_Occurred()) {
    PyErr_Format(PyExc_ImportError, "%s is not loaded", name);
  }
  return Owned(check(module));
}

constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kMicrosPerDay = kSecondsPerDay * kMicrosPerSecond;
// The instants a datetime can hold: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.999999.
constexpr int64_t kFirstMicro = days_from_civil(1, 1, 1) * kMicrosPerDay;
constexpr int64_t kLastMicro = (days_from_civil(9999, 12, 31) + 1) * kMicrosPerDay - 1;

// The proleptic Gregorian year of any day count: dates repeat every 400 years (146097 days).
int64_t year_of_day(int64_t days) {
  return civil_from_days(floor_mod(days, 146097)).year + floor_div(days, 146097) * 400;
}

constexpr int64_t ceil_div(int64_t a, int64_t b) {
  return -floor_div(-a, b);
}

// One datetime64 / timedelta64 unit, kNanos nanoseconds long: its values in microseconds
// (floored) and the values a datetime or a 64-bit count of microseconds can hold.
template <int64_t kNanos>
struct Unit {
  static constexpr int64_t kPerDay = kMicrosPerDay * 1000 / kNanos;
  static constexpr bool kFine = kNanos < 1000;  // ns: every value fits both ranges
  static constexpr int64_t kMicros = kFine ? 1 : kNanos / 1000;

  static int64_t micros(int64_t value) {
    if constexpr (kFine) return floor_div(value, 1000 / kNanos);
    return value * kMicros;
  }
  static bool instant_fits(int64_t value) {
    if constexpr (kFine) return true;
    return value >= ceil_div(kFirstMicro, kMicros) && value <= floor_div(kLastMicro, kMicros);
  }
  static bool duration_fits(int64_t value) {
    if constexpr (kFine) return true;
    return value >= -(INT64_MAX / kMicros) && value <= INT64_MAX / kMicros;
  }
  static int64_t year(int64_t value) { return year_of_day(floor_div(value, kPerDay)); }
};

// The kernels' own refusal, so the message has one home.
[[gnu::cold, gnu::noinline, noreturn]] void refuse_nat(size_t position) {
  throw columns::NatFailure(position);
}

[[gnu::cold, gnu::noinline, noreturn]] void refuse_year(int64_t year, size_t position) {
  PyErr_Format(PyExc_ValueError, "year %lld is out of range (at position %zu)",
               static_cast<long long>(year), position);
  throw PythonError{};
}

struct Values {
  const char* data;
  Py_ssize_t count;
  Py_ssize_t stride;
};

template <bool kSwap>
int64_t value_at(const Values& values, Py_ssize_t i) {
  int64_t value;
  std::memcpy(&value, values.data + i * values.stride, sizeof value);
  if constexpr (kSwap)
    value = static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(value)));
  return value;
}

// Writes the microseconds of every value to `out`, in order; the first value that cannot be read
// fails the call.
template <class U, bool kSwap, ColumnType kType>
void read_values(const Values& values, bool nat_allowed, int64_t* out) {
  for (Py_ssize_t i = 0; i < values.count; ++i) {
    const int64_t value = value_at<kSwap>(values, i);
    if (value == kNaT) [[unlikely]] {
      if (!nat_allowed) refuse_nat(static_cast<size_t>(i));
      out[i] = kNaT;
      continue;
    }
    if constexpr (kType == ColumnType::instants) {
      if (!U::instant_fits(value)) [[unlikely]]
        refuse_year(U::year(value), static_cast<size_t>(i));
    } else if (!U::duration_fits(value)) [[unlikely]] {
      out[i] = value < 0 ? -INT64_MAX : INT64_MAX;  // as a timedelta beyond 64-bit microseconds
      continue;
    }
    out[i] = U::micros(value);
  }
}

using Reader = void (*)(const Values&, bool, int64_t*);

struct UnitReaders {
  std::string_view unit;
  Reader readers[2][2];  // [swapped][durations]
};

template <int64_t kNanos>
constexpr UnitReaders readers(std::string_view unit) {
  using U = Unit<kNanos>;
  return {unit,
          {{&read_values<U, false, ColumnType::instants>,
            &read_values<U, false, ColumnType::durations>},
           {&read_values<U, true, ColumnType::instants>,
            &read_values<U, true, ColumnType::durations>}}};
}

constexpr UnitReaders kUnits[] = {
    readers<kMicrosPerDay * 1000>("D"),
    readers<3'600'000'000'000>("h"),
    readers<60'000'000'000>("m"),
    readers<1'000'000'000>("s"),
    readers<1'000'000>("ms"),
    readers<1'000>("us"),
    readers<1>("ns"),
};

std::string text_of(PyObject* object) {
  Py_ssize_t size = 0;
  const char* data = PyUnicode_Check(object) ? PyUnicode_AsUTF8AndSize(object, &size) : nullptr;
  if (data == nullptr) {
    PyErr_Clear();
    return {};
  }
  return {data, static_cast<size_t>(size)};
}

std::string attribute_text(PyObject* object, const char* name) {
  const Owned value(check(PyObject_GetAttrString(object, name)));
  return text_of(value.get());
}

// The dtype kind of a column of `type`: 'M' datetime64, 'm' timedelta64.
const char* kind_of(ColumnType type) {
  return type == ColumnType::instants ? "M" : "m";
}

// The numpy array behind a numpy array or a pandas Series or Index of tz-naive values of `type`
// (tz-aware values have a pandas dtype, not a numpy one); nullptr otherwise.
Owned numpy_values(PyObject* object, ColumnType type) {
  if (numpy_array.holds(object)) {
    const Owned dtype(check(PyObject_GetAttrString(object, "dtype")));
    if (attribute_text(dtype.get(), "kind") != kind_of(type)) return nullptr;
    return Owned(Py_NewRef(object));
  }
  if (!pandas_series.holds(object) && !pandas_index.holds(object)) return nullptr;
  const Owned dtype(check(PyObject_GetAttrString(object, "dtype")));
  if (!numpy_dtype.holds(dtype.get()) || attribute_text(dtype.get(), "kind") != kind_of(type)) {
    return nullptr;
  }
  Owned array(check(PyObject_CallMethod(object, "to_numpy", nullptr)));
  if (!numpy_array.holds(array.get())) return nullptr;
  return array;
}

[[gnu::cold, noreturn]] void refuse_unit(const std::string& dtype, ColumnType type) {
  PyErr_Format(PyExc_TypeError,
               "cannot read %s values of dtype '%s' as %s (units D, h, m, s, ms, us and ns are "
               "read)",
               type == ColumnType::instants ? "datetime64" : "timedelta64", dtype.c_str(),
               type == ColumnType::instants ? "instants" : "durations");
  throw PythonError{};
}

// The values of a datetime64 or timedelta64 array with the reader for their unit and byte order.
// numpy exports no buffer for these dtypes, so the memory is read through an int64 view of the
// same byte order.
class ArrayValues {
 public:
  ArrayValues(PyObject* array, ColumnType type) {
    const Owned dtype(check(PyObject_GetAttrString(array, "dtype")));
    const std::string text = attribute_text(dtype.get(), "str");  // "<M8[ns]"
    const bool shaped = text.size() > 5 && text.compare(2, 2, "8[") == 0 && text.back() == ']';
    const std::string_view unit =
        shaped ? std::string_view(text).substr(4, text.size() - 5) : std::string_view();
    const char order = text[0];
    const bool swap = (order == '>' && std::endian::native == std::endian::little) ||
                      (order == '<' && std::endian::native == std::endian::big);
    for (const UnitReaders& candidate : kUnits) {
      if (candidate.unit == unit) {
        reader_ = candidate.readers[swap][type == ColumnType::durations];
        nanoseconds_ = unit == "ns";
      }
    }
    if (reader_ == nullptr) refuse_unit(text, type);
    const std::string int_type = std::string(1, order == '|' ? '=' : order) + "i8";
    view_.reset(check(PyObject_CallMethod(array, "view", "s", int_type.c_str())));
    if (PyObject_GetBuffer(view_.get(), &buffer_, PyBUF_RECORDS_RO) < 0) throw PythonError{};
    if (buffer_.ndim != 1 || buffer_.itemsize != sizeof(int64_t)) {
      PyBuffer_Release(&buffer_);
      refuse_unit(text, type);
    }
    values_ = {static_cast<const char*>(buffer_.buf), buffer_.shape[0], buffer_.strides[0]};
  }
  ArrayValues(const ArrayValues&) = delete;
  ArrayValues& operator=(const ArrayValues&) = delete;
  ~ArrayValues() { PyBuffer_Release(&buffer_); }

  size_t count() const { return static_cast<size_t>(values_.count); }
  bool nanoseconds() const { return nanoseconds_; }
  std::vector<int64_t> micros(bool nat_allowed) const {
    std::vector<int64_t> out(count());
    reader_(values_, nat_allowed, out.data());
    return out;
  }

 private:
  Owned view_;
  Py_buffer buffer_{};
  Values values_{};
  Reader reader_ = nullptr;
  bool nanoseconds_ = false;
};

// The numpy array behind `object` when it is one-dimensional data of `type`; nullptr otherwise.
Owned one_dimensional_array(PyObject* object, ColumnType type) {
  Owned array = numpy_values(object, type);
  if (array == nullptr) return nullptr;
  const Owned dimensions(check(PyObject_GetAttrString(array.get(), "ndim")));
  const long ndim = PyLong_AsLong(dimensions.get());
  if (ndim == -1 && PyErr_Occurred()) throw PythonError{};
  return ndim == 1 ? std::move(array) : nullptr;
}

std::optional<std::vector<int64_t>> instant_micros(PyObject* object) {
  const Owned array = one_dimensional_array(object, ColumnType::instants);
  if (array == nullptr) return std::nullopt;
  return ArrayValues(array.get(), ColumnType::instants).micros(false);
}

const char* numpy_type(AnswerType type) {
  return type == AnswerType::flags ? "bool" : "int64";
}

// The first instant no datetime can hold fails the call, as its conversion would.
void check_instants(const int64_t* values, size_t rows) {
  for (size_t i = 0; i < rows; ++i) {
    const int64_t value = values[i];
    if (value != kNaT && (value < kFirstMicro || value > kLastMicro)) [[unlikely]]
      refuse_year(year_of_day(floor_div(value, kMicrosPerDay)), i);
  }
}

// Microseconds to nanoseconds in place, when every value has a nanosecond form.
bool to_nanoseconds(int64_t* values, size_t rows) {
  constexpr int64_t kLimit = INT64_MAX / 1000;
  for (size_t i = 0; i < rows; ++i) {
    if (values[i] != kNaT && (values[i] > kLimit || values[i] < -kLimit)) return false;
  }
  for (size_t i = 0; i < rows; ++i) {
    if (values[i] != kNaT) values[i] *= 1000;
  }
  return true;
}

// pandas.Series(values, index=..., name=..., copy=False) on the index of the column asked about.
PyObject* series_on(PyObject* values, PyObject* column) {
  const Owned pandas = loaded_module("pandas");
  const Owned series_type(check(PyObject_GetAttrString(pandas.get(), "Series")));
  const bool is_series = pandas_series.holds(column);
  const Owned index(is_series ? check(PyObject_GetAttrString(column, "index")) : Py_NewRef(column));
  const Owned name(is_series ? check(PyObject_GetAttrString(column, "name")) : Py_NewRef(Py_None));
  const Owned positional(check(PyTuple_Pack(1, values)));
  const Owned keywords(
      check(Py_BuildValue("{sOsOsO}", "index", index.get(), "name", name.get(), "copy", Py_False)));
  return check(PyObject_Call(series_type.get(), positional.get(), keywords.get()));
}

// A pandas object that exports Arrow data stays with the pandas reading (tz-aware or
// Arrow-backed values are no numpy column, and keep the scalar messages).
std::optional<Column> read_arrow(PyObject* object, ColumnType type) {
  if (pandas_series.holds(object) || pandas_index.holds(object) || !exports_arrow(object)) {
    return std::nullopt;
  }
  columns::MicrosColumn micros =
      read_arrow_column(object, type == ColumnType::instants ? columns::ArrowValues::instants
                                                             : columns::ArrowValues::durations);
  const bool nanoseconds = micros.nanoseconds();
  return Column{std::move(micros), nanoseconds, nullptr, Owned(Py_NewRef(object))};
}

}  // namespace

std::optional<Column> read_column(PyObject* object, ColumnType type) {
  const Owned array = one_dimensional_array(object, type);
  if (array == nullptr) return read_arrow(object, type);
  const ArrayValues values(array.get(), type);
  Column column{columns::MicrosColumn(values.micros(true)), values.nanoseconds(), nullptr, nullptr};
  if (array.get() != object) column.pandas.reset(Py_NewRef(object));
  return column;
}

AnswerColumn::AnswerColumn(size_t rows, AnswerType type, const AnswerShape& shape)
    : type_(type), rows_(rows), shape_(shape) {
  if (shape.arrow != nullptr) {
    if (type == AnswerType::flags) {
      arrow_flags_ = std::make_unique<bool[]>(rows);
      memory_ = arrow_flags_.get();
    } else {
      arrow_values_.resize(rows);
      memory_ = arrow_values_.data();
    }
    return;
  }
  const Owned numpy = loaded_module("numpy");
  array_.reset(check(PyObject_CallMethod(numpy.get(), "empty", "ns", static_cast<Py_ssize_t>(rows),
                                         numpy_type(type))));
  if (PyObject_GetBuffer(array_.get(), &buffer_, PyBUF_WRITABLE | PyBUF_C_CONTIGUOUS) < 0) {
    throw PythonError{};
  }
  memory_ = buffer_.buf;
}

AnswerColumn::~AnswerColumn() {
  if (array_ != nullptr) PyBuffer_Release(&buffer_);
}

PyObject* AnswerColumn::finish() {
  const bool times = type_ == AnswerType::instants || type_ == AnswerType::durations;
  if (type_ == AnswerType::instants) check_instants(values(), rows_);
  const bool nanos = times && shape_.nanoseconds && to_nanoseconds(values(), rows_);
  if (shape_.arrow != nullptr) {
    if (type_ == AnswerType::flags) return arrow_bool_answer(shape_.arrow, flags(), rows_);
    const columns::ArrowAnswer kind = type_ == AnswerType::instants ? columns::ArrowAnswer::instants
                                      : type_ == AnswerType::durations
                                          ? columns::ArrowAnswer::durations
                                          : columns::ArrowAnswer::ints;
    return arrow_answer(shape_.arrow, std::move(arrow_values_), kind, nanos);
  }
  Owned answer(Py_NewRef(array_.get()));
  if (times) {
    std::string dtype = type_ == AnswerType::instants ? "M8[" : "m8[";
    dtype += nanos ? "ns]" : "us]";
    answer.reset(check(PyObject_CallMethod(array_.get(), "view", "s", dtype.c_str())));
  }
  if (shape_.pandas == nullptr) return answer.release();
  return series_on(answer.get(), shape_.pandas);
}

std::optional<std::vector<Instant>> read_datetime64_array(PyObject* object) {
  const std::optional<std::vector<int64_t>> micros = instant_micros(object);
  if (!micros) return std::nullopt;
  std::vector<Instant> instants;
  instants.reserve(micros->size());
  for (const int64_t value : *micros) instants.push_back(columns::instant_from_micros(value));
  return instants;
}

std::optional<std::vector<Instant>> read_arrow_instants(PyObject* object) {
  const std::optional<Column> column = read_arrow(object, ColumnType::instants);
  if (!column) return std::nullopt;
  std::vector<Instant> instants;
  instants.reserve(column->micros.size());
  for (size_t i = 0; i < column->micros.size(); ++i) {
    const int64_t value = column->micros.data()[i];
    if (value == kNaT) refuse_nat(i);
    instants.push_back(columns::instant_from_micros(value));
  }
  return instants;
}

}  // namespace marvek::py
