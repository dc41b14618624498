#include "lib/arrays.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "base/checked_math.h"
#include "lib/errors.h"
#include "lib/owned.h"
#include "time/civil.h"

namespace marvek::py {

namespace {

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

// The instants a datetime can hold: 0001-01-01 00:00:00 to 9999-12-31 23:59:59.999999.
constexpr int64_t kFirstSecond = days_from_civil(1, 1, 1) * kSecondsPerDay;
constexpr int64_t kLastSecond = days_from_civil(9999, 12, 31) * kSecondsPerDay + kSecondsPerDay - 1;

// The proleptic Gregorian year of any day count: dates repeat every 400 years (146097 days).
int64_t year_of_day(int64_t days) {
  return civil_from_days(floor_mod(days, 146097)).year + floor_div(days, 146097) * 400;
}

// Units of whole seconds or more: D (86400 s), h, m, s.
template <int64_t kSecondsPerUnit>
struct WholeSeconds {
  static constexpr int64_t kFirst = floor_div(kFirstSecond, kSecondsPerUnit);
  static constexpr int64_t kLast = floor_div(kLastSecond, kSecondsPerUnit);

  static bool in_range(int64_t value) { return value >= kFirst && value <= kLast; }
  static Instant instant(int64_t value) { return {value * kSecondsPerUnit, 0}; }
  static int64_t day(int64_t value) { return floor_div(value, kSecondsPerDay / kSecondsPerUnit); }
};

// Fractions of a second: ms, us, ns; nanoseconds floored to whole microseconds.
template <int64_t kUnitsPerSecond>
struct Fractions {
  static constexpr int64_t kPerMicro =
      kUnitsPerSecond > 1'000'000 ? kUnitsPerSecond / 1'000'000 : 1;
  static constexpr int64_t kNanosPerUnit =
      kUnitsPerSecond > 1'000'000 ? 1 : kNanosPerSecond / kUnitsPerSecond;

  static bool in_range(int64_t value) {
    const int64_t second = floor_div(value, kUnitsPerSecond);
    return second >= kFirstSecond && second <= kLastSecond;
  }
  static Instant instant(int64_t value) {
    const int64_t second = floor_div(value, kUnitsPerSecond);
    const int64_t fraction = value - second * kUnitsPerSecond;
    const int64_t nanos =
        kUnitsPerSecond > 1'000'000 ? fraction / kPerMicro * 1000 : fraction * kNanosPerUnit;
    return {second, static_cast<uint32_t>(nanos)};
  }
  static int64_t day(int64_t value) {
    return floor_div(floor_div(value, kUnitsPerSecond), kSecondsPerDay);
  }
};

// NaT is the smallest 64-bit value in every unit (in nanoseconds that is also a date, 1677).
constexpr int64_t kNat = INT64_MIN;

template <class Unit>
[[gnu::cold, gnu::noinline, noreturn]] void refuse(int64_t value, Py_ssize_t position) {
  if (value == kNat) {
    PyErr_Format(PyExc_ValueError, "NaT at position %zd cannot be read as an instant.", position);
  } else {
    PyErr_Format(PyExc_ValueError, "year %lld is out of range",
                 static_cast<long long>(year_of_day(Unit::day(value))));
  }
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

// Fails for the first value that no datetime can hold, NaT included.
template <class Unit, bool kSwap>
void check_values(const Values& values) {
  for (Py_ssize_t i = 0; i < values.count; ++i) {
    const int64_t value = value_at<kSwap>(values, i);
    if (!Unit::in_range(value) || value == kNat) [[unlikely]]
      refuse<Unit>(value, i);
  }
}

// Appends the instants of values [first, first + count), checked before.
template <class Unit, bool kSwap>
void convert_values(const Values& values, Py_ssize_t first, Py_ssize_t count,
                    std::vector<Instant>& out) {
  for (Py_ssize_t i = first; i < first + count; ++i) {
    out.push_back(Unit::instant(value_at<kSwap>(values, i)));
  }
}

struct UnitReader {
  std::string_view unit;
  void (*check)(const Values&);
  void (*convert)(const Values&, Py_ssize_t, Py_ssize_t, std::vector<Instant>&);
};

template <class Unit, bool kSwap>
constexpr UnitReader reader(std::string_view unit) {
  return {unit, &check_values<Unit, kSwap>, &convert_values<Unit, kSwap>};
}

// Native byte order first, then swapped.
template <class Unit>
constexpr std::pair<UnitReader, UnitReader> readers(std::string_view unit) {
  return {reader<Unit, false>(unit), reader<Unit, true>(unit)};
}

constexpr std::pair<UnitReader, UnitReader> kUnits[] = {
    readers<WholeSeconds<kSecondsPerDay>>("D"),
    readers<WholeSeconds<3600>>("h"),
    readers<WholeSeconds<60>>("m"),
    readers<WholeSeconds<1>>("s"),
    readers<Fractions<1'000>>("ms"),
    readers<Fractions<1'000'000>>("us"),
    readers<Fractions<1'000'000'000>>("ns"),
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

// The numpy datetime64 array behind a numpy array or a pandas Series or Index of tz-naive
// datetime64 values (tz-aware values have a pandas dtype, not a numpy one); nullptr otherwise.
Owned datetime64_array(PyObject* object) {
  if (numpy_array.holds(object)) {
    const Owned dtype(check(PyObject_GetAttrString(object, "dtype")));
    if (attribute_text(dtype.get(), "kind") != "M") return nullptr;
    return Owned(Py_NewRef(object));
  }
  if (!pandas_series.holds(object) && !pandas_index.holds(object)) return nullptr;
  const Owned dtype(check(PyObject_GetAttrString(object, "dtype")));
  if (!numpy_dtype.holds(dtype.get()) || attribute_text(dtype.get(), "kind") != "M") {
    return nullptr;
  }
  Owned array(check(PyObject_CallMethod(object, "to_numpy", nullptr)));
  if (!numpy_array.holds(array.get())) return nullptr;
  return array;
}

[[gnu::cold, noreturn]] void refuse_unit(const std::string& dtype) {
  PyErr_Format(PyExc_TypeError,
               "cannot read datetime64 values of dtype '%s' as instants (units D, h, m, s, ms, "
               "us and ns are read)",
               dtype.c_str());
  throw PythonError{};
}

// The values of a datetime64 array with the reader for their unit and byte order. numpy exports
// no buffer for datetime64, so the memory is read through an int64 view of the same byte order.
class ArrayValues {
 public:
  explicit ArrayValues(PyObject* array) {
    const Owned dtype(check(PyObject_GetAttrString(array, "dtype")));
    const std::string text = attribute_text(dtype.get(), "str");  // "<M8[ns]"
    const bool shaped = text.size() > 5 && text.compare(1, 3, "M8[") == 0 && text.back() == ']';
    const std::string_view unit =
        shaped ? std::string_view(text).substr(4, text.size() - 5) : std::string_view();
    const char order = text[0];
    const bool swap = (order == '>' && std::endian::native == std::endian::little) ||
                      (order == '<' && std::endian::native == std::endian::big);
    for (const auto& [native, swapped] : kUnits) {
      if (native.unit == unit) reader_ = swap ? swapped : native;
    }
    if (reader_.check == nullptr) refuse_unit(text);
    const std::string int_type = std::string(1, order == '|' ? '=' : order) + "i8";
    view_.reset(check(PyObject_CallMethod(array, "view", "s", int_type.c_str())));
    if (PyObject_GetBuffer(view_.get(), &buffer_, PyBUF_RECORDS_RO) < 0) throw PythonError{};
    if (buffer_.ndim != 1 || buffer_.itemsize != sizeof(int64_t)) {
      PyBuffer_Release(&buffer_);
      refuse_unit(text);
    }
    values_ = {static_cast<const char*>(buffer_.buf), buffer_.shape[0], buffer_.strides[0]};
  }
  ArrayValues(const ArrayValues&) = delete;
  ArrayValues& operator=(const ArrayValues&) = delete;
  ~ArrayValues() { PyBuffer_Release(&buffer_); }

  Py_ssize_t count() const { return values_.count; }
  void check_all() const { reader_.check(values_); }
  void convert(Py_ssize_t first, Py_ssize_t count, std::vector<Instant>& out) const {
    reader_.convert(values_, first, count, out);
  }

 private:
  Owned view_;
  Py_buffer buffer_{};
  Values values_{};
  UnitReader reader_{};
};

// The numpy array behind `object` when it is one-dimensional datetime64 data; nullptr otherwise.
Owned one_dimensional_array(PyObject* object) {
  Owned array = datetime64_array(object);
  if (array == nullptr) return nullptr;
  const Owned dimensions(check(PyObject_GetAttrString(array.get(), "ndim")));
  const long ndim = PyLong_AsLong(dimensions.get());
  if (ndim == -1 && PyErr_Occurred()) throw PythonError{};
  return ndim == 1 ? std::move(array) : nullptr;
}

}  // namespace

std::optional<std::vector<Instant>> read_datetime64_array(PyObject* object) {
  const Owned array = one_dimensional_array(object);
  if (array == nullptr) return std::nullopt;
  const ArrayValues values(array.get());
  values.check_all();
  std::vector<Instant> instants;
  instants.reserve(static_cast<size_t>(values.count()));
  values.convert(0, values.count(), instants);
  return instants;
}

bool read_datetime64_pieces(PyObject* object, const std::function<void(size_t)>& begin,
                            const std::function<void(const std::vector<Instant>&)>& piece) {
  const Owned array = one_dimensional_array(object);
  if (array == nullptr) return false;
  const ArrayValues values(array.get());
  values.check_all();
  begin(static_cast<size_t>(values.count()));
  std::vector<Instant> instants;
  instants.reserve(kArrayPiece);
  for (Py_ssize_t first = 0; first < values.count(); first += kArrayPiece) {
    instants.clear();
    values.convert(first, std::min<Py_ssize_t>(kArrayPiece, values.count() - first), instants);
    piece(instants);
  }
  return true;
}

}  // namespace marvek::py
