#include "lib/arrays.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "base/checked_math.h"
#include "lib/errors.h"
#include "time/civil.h"

namespace marvek::py {

namespace {

struct Release {
  void operator()(PyObject* object) const { Py_DECREF(object); }
};
using Owned = std::unique_ptr<PyObject, Release>;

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

template <class Unit, bool kSwap>
void read_values(const Values& values, Instant* out) {
  for (Py_ssize_t i = 0; i < values.count; ++i) {
    int64_t value;
    std::memcpy(&value, values.data + i * values.stride, sizeof value);
    if constexpr (kSwap)
      value = static_cast<int64_t>(__builtin_bswap64(static_cast<uint64_t>(value)));
    if (!Unit::in_range(value) || value == kNat) [[unlikely]]
      refuse<Unit>(value, i);
    out[i] = Unit::instant(value);
  }
}

using Reader = void (*)(const Values&, Instant*);

struct UnitReaders {
  std::string_view unit;
  Reader native;
  Reader swapped;
};

template <class Unit>
constexpr UnitReaders readers(std::string_view unit) {
  return {unit, &read_values<Unit, false>, &read_values<Unit, true>};
}

constexpr UnitReaders kUnits[] = {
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

// numpy exports no buffer for datetime64, so the values are read through an int64 view of the
// same memory and byte order.
std::vector<Instant> read_array(PyObject* array) {
  const Owned dtype(check(PyObject_GetAttrString(array, "dtype")));
  const std::string text = attribute_text(dtype.get(), "str");  // "<M8[ns]"
  const bool shaped = text.size() > 5 && text.compare(1, 3, "M8[") == 0 && text.back() == ']';
  const std::string_view unit =
      shaped ? std::string_view(text).substr(4, text.size() - 5) : std::string_view();
  const UnitReaders* found = nullptr;
  for (const UnitReaders& entry : kUnits) {
    if (entry.unit == unit) found = &entry;
  }
  if (found == nullptr) refuse_unit(text);
  const char order = text[0];
  const bool swap = (order == '>' && std::endian::native == std::endian::little) ||
                    (order == '<' && std::endian::native == std::endian::big);
  const std::string int_type = std::string(1, order == '|' ? '=' : order) + "i8";
  const Owned view(check(PyObject_CallMethod(array, "view", "s", int_type.c_str())));

  Py_buffer buffer;
  if (PyObject_GetBuffer(view.get(), &buffer, PyBUF_RECORDS_RO) < 0) throw PythonError{};
  std::vector<Instant> instants;
  try {
    if (buffer.ndim != 1 || buffer.itemsize != sizeof(int64_t)) refuse_unit(text);
    instants.resize(static_cast<size_t>(buffer.shape[0]));
    const Values values{static_cast<const char*>(buffer.buf), buffer.shape[0], buffer.strides[0]};
    (swap ? found->swapped : found->native)(values, instants.data());
  } catch (...) {
    PyBuffer_Release(&buffer);
    throw;
  }
  PyBuffer_Release(&buffer);
  return instants;
}

}  // namespace

std::optional<std::vector<Instant>> read_datetime64_array(PyObject* object) {
  const Owned array = datetime64_array(object);
  if (array == nullptr) return std::nullopt;
  const Owned dimensions(check(PyObject_GetAttrString(array.get(), "ndim")));
  if (PyLong_AsLong(dimensions.get()) != 1) {
    if (PyErr_Occurred()) throw PythonError{};
    return std::nullopt;
  }
  return read_array(array.get());
}

}  // namespace marvek::py
