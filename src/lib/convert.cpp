/*
 * Turns Python objects into the core's plain time, integer, flag and text values, and builds new
 * Python objects from such values. Every conversion reports failure by setting a Python exception
 * and throwing PythonError, so a caller that gets a value back needs no further check. The
 * datetime type checks and constructors work through PyDateTimeAPI, so init_conversions has to
 * succeed before they are used. Narrower integers build on wider reads of `__index__`, and lists
 * of instants pass through instant_items, which decides whether for_each_instant walks a ready
 * array or a Python sequence.
 */
#include "lib/convert.h"

#include <datetime.h>

#include <climits>
#include <cstring>

#include "base/checked_math.h"
#include "base/messages.h"
#include "lib/arrays.h"
#include "lib/errors.h"
#include "time/civil.h"

namespace marvek::py {

namespace {

// The interpreter's own message for an int that does not fit a C int.
[[gnu::cold, noreturn]] void raise_int_overflow() {
  raise(PyExc_OverflowError, "Python int too large to convert to C int");
}

// The attribute is a new reference, and to_i64 throws when it is not an integer or does not fit,
// so the reference is released on both the normal and the throwing path.
int64_t attribute_as_i64(PyObject* object, const char* name) {
  PyObject* value = check(PyObject_GetAttrString(object, name));
  int64_t result = 0;
  try {
    result = to_i64(value);
  } catch (...) {
    Py_DECREF(value);
    throw;
  }
  Py_DECREF(value);
  return result;
}

// The parts need not be normalised: microseconds of any size or sign are carried into seconds. For
// example, -1 microsecond becomes -1 second plus 999'999'000 nanoseconds, so nanos stays between 0
// and 999'999'000. The sum is taken in 128 bits because days may be any int64 read from a
// duck-typed object, and multiplying that by the seconds in a day can overflow 64 bits.
Duration duration_from_parts(int64_t days, int64_t seconds, int64_t microseconds) {
  const int128 total_seconds =
      static_cast<int128>(days) * kSecondsPerDay + seconds + floor_div(microseconds, 1'000'000);
  const int64_t nanos = floor_mod(microseconds, 1'000'000) * 1000;
  if (total_seconds > INT64_MAX || total_seconds < INT64_MIN) {
    raise(PyExc_OverflowError, messages::kDurationRange);
  }
  const auto duration = make_duration(static_cast<int64_t>(total_seconds), nanos);
  // A total that fits int64 can still be refused by make_duration; both cases give the same
  // OverflowError.
  if (!duration) raise(PyExc_OverflowError, messages::kDurationRange);
  return *duration;
}

// Comparing the type's name avoids importing numpy, and both spellings of its boolean type are
// accepted. Only the object's own type is looked at, not its bases.
bool is_numpy_bool(PyObject* object) {
  const char* name = Py_TYPE(object)->tp_name;
  return std::strcmp(name, "numpy.bool") == 0 || std::strcmp(name, "numpy.bool_") == 0;
}

// pandas.NaT, the missing-value marker of pandas, is a datetime subclass whose fields read as
// 0001-01-01. Its class derives from pandas' native class _NaT, recognised by name without
// importing pandas. The last class seen is remembered either way, so a run of Timestamps or of
// NaTs costs one comparison each.
bool is_nat(PyObject* object) {
  static PyTypeObject* last_type = nullptr;
  static bool last_is_nat = false;
  PyTypeObject* type = Py_TYPE(object);
  if (type == last_type) return last_is_nat;
  bool found = false;
  for (PyTypeObject* base = type; base != nullptr && !found; base = base->tp_base) {
    found = std::strcmp(base->tp_name, "pandas._libs.tslibs.nattype._NaT") == 0;
  }
  // The cache owns a reference to the type. Without it the type could be freed and a new one
  // created at the same address, and the pointer comparison above would then return the old
  // answer.
  Py_XSETREF(last_type, reinterpret_cast<PyTypeObject*>(Py_NewRef(type)));
  last_is_nat = found;
  return found;
}

// The slow path of to_instant and to_date for anything but an exact datetime or date: the
// cast failure, or NaT refused.
[[gnu::cold, gnu::noinline]] void check_date_subclass(PyObject* object, bool is_date_type,
                                                      const char* target, const char* nat_message) {
  // A genuine subclass other than NaT returns normally, and the caller goes on to read its fields.
  if (!is_date_type) raise_cannot_cast(object, target);
  if (is_nat(object)) raise(PyExc_ValueError, nat_message);
}

PyObject* sequence_abc() {
  static PyObject* abc = [] {
    PyObject* module = PyImport_ImportModule("collections.abc");
    PyObject* type = module ? PyObject_GetAttrString(module, "Sequence") : nullptr;
    Py_XDECREF(module);
    return type;
  }();
  return abc;
}

}  // namespace

bool init_conversions() {
  // The macro yields no result of its own, so success is judged by whether the pointer it fills is
  // set.
  PyDateTime_IMPORT;
  return PyDateTimeAPI != nullptr;
}

bool is_datetime(PyObject* object) {
  return PyDateTime_Check(object);
}

bool is_time_value(PyObject* object) {
  return PyDateTime_CheckExact(object) || PyDelta_CheckExact(object) || PyDateTime_Check(object) ||
         PyDelta_Check(object);
}

Instant to_instant(PyObject* object) {
  // An exact datetime skips the subclass check, including the walk over base classes that looks
  // for NaT.
  if (!PyDateTime_CheckExact(object)) {
    check_date_subclass(object, PyDateTime_Check(object), "datetime", messages::kNatInstant);
  }
  // Any tzinfo is refused, UTC included, because the fields are read as they stand and no offset
  // is applied.
  if (PyDateTime_DATE_GET_TZINFO(object) != Py_None) {
    raise(PyExc_TypeError, "expected a datetime without tzinfo");
  }
  const int64_t days = days_from_civil(PyDateTime_GET_YEAR(object), PyDateTime_GET_MONTH(object),
                                       PyDateTime_GET_DAY(object));
  // Seconds within the day: 01:02:03 gives 3723. They are added to the day count even when that is
  // negative, so the nanoseconds always count forward from the whole second.
  const int64_t seconds = PyDateTime_DATE_GET_HOUR(object) * 3600 +
                          PyDateTime_DATE_GET_MINUTE(object) * 60 +
                          PyDateTime_DATE_GET_SECOND(object);
  return {days * kSecondsPerDay + seconds,
          static_cast<uint32_t>(PyDateTime_DATE_GET_MICROSECOND(object)) * 1000};
}

Date to_date(PyObject* object) {
  // A datetime is a subclass of date, so it takes this slower path, passes, and has its time of
  // day and tzinfo ignored.
  if (!PyDate_CheckExact(object)) {
    check_date_subclass(object, PyDate_Check(object), "date", messages::kNatDate);
  }
  return date_from_civil(PyDateTime_GET_YEAR(object), PyDateTime_GET_MONTH(object),
                         PyDateTime_GET_DAY(object));
}

TimeOfDay to_time(PyObject* object) {
  if (!PyTime_Check(object)) raise_cannot_cast(object, "time");
  return make_time_of_day(PyDateTime_TIME_GET_HOUR(object), PyDateTime_TIME_GET_MINUTE(object),
                          PyDateTime_TIME_GET_SECOND(object),
                          static_cast<uint32_t>(PyDateTime_TIME_GET_MICROSECOND(object)) * 1000);
}

Duration read_duration(PyObject* object) {
  // A timedelta or a subclass is read from its C fields, in whole microseconds; anything finer
  // that a subclass holds is not looked at.
  if (PyDelta_Check(object)) {
    return duration_from_parts(PyDateTime_DELTA_GET_DAYS(object),
                               PyDateTime_DELTA_GET_SECONDS(object),
                               PyDateTime_DELTA_GET_MICROSECONDS(object));
  }
  const int64_t days = attribute_as_i64(object, "days");
  const int64_t seconds = attribute_as_i64(object, "seconds");
  const int64_t microseconds = attribute_as_i64(object, "microseconds");
  return duration_from_parts(days, seconds, microseconds);
}

int64_t to_i64(PyObject* object) {
  // PyNumber_Index takes an int or an object with `__index__` and refuses a float, so 1.5 is an
  // error instead of becoming 1.
  PyObject* index = check(PyNumber_Index(object));
  const long long value = PyLong_AsLongLong(index);
  Py_DECREF(index);
  // -1 is both a valid result and the error signal, so only a pending exception tells them apart.
  if (value == -1 && PyErr_Occurred()) throw PythonError{};
  return value;
}

int32_t to_i32(PyObject* object) {
  PyObject* index = check(PyNumber_Index(object));
  int overflow = 0;
  // This variant reports a value beyond 64 bits through the flag and sets no exception, so every
  // int that is too large gets the same message. For 2^70 the flag is set; 2^40 fits a long long
  // and is caught by the range test below.
  const long long value = PyLong_AsLongLongAndOverflow(index, &overflow);
  Py_DECREF(index);
  if (value == -1 && PyErr_Occurred()) throw PythonError{};
  if (overflow != 0 || value < INT32_MIN || value > INT32_MAX) raise_int_overflow();
  return static_cast<int32_t>(value);
}

uint8_t to_u8(PyObject* object) {
  const int32_t value = to_i32(object);
  // 300 or -1 fails here, while 2^40 has already failed in to_i32 with that function's message.
  if (value < 0 || value > UINT8_MAX) {
    raise(PyExc_OverflowError, "out of range integral type conversion attempted");
  }
  return static_cast<uint8_t>(value);
}

bool to_flag(PyObject* object) {
  if (object == Py_True) return true;
  if (object == Py_False) return false;
  // Other truthy or falsy objects, such as 1, 0 or None, are refused; only numpy's booleans have
  // their truth value asked for.
  if (is_numpy_bool(object)) {
    const int truth = PyObject_IsTrue(object);
    if (truth < 0) throw PythonError{};
    return truth == 1;
  }
  raise_cannot_cast(object, "bool");
}

std::string_view to_text(PyObject* object) {
  if (!PyUnicode_Check(object)) raise_cannot_cast(object, "str");
  Py_ssize_t size = 0;
  // The bytes belong to a buffer cached inside the str, which is why the view lives only as long
  // as the object. The explicit size keeps embedded null characters, and a str with lone
  // surrogates fails because it has no UTF-8 form.
  const char* data = PyUnicode_AsUTF8AndSize(object, &size);
  if (data == nullptr) throw PythonError{};
  return {data, static_cast<size_t>(size)};
}

PyObject* instant_items(PyObject* object, std::vector<Instant>& array) {
  // A str is itself a sequence, so without this test it would get past the checks below and be
  // read character by character.
  if (PyUnicode_Check(object))
    raise(PyExc_TypeError, "a 'str' cannot be read as a list of datetimes");
  // An exact list or tuple cannot be a datetime64 array, so the array probe is skipped for it.
  if (!PyList_CheckExact(object) && !PyTuple_CheckExact(object)) {
    if (std::optional<std::vector<Instant>> instants = read_datetime64_array(object)) {
      array = std::move(*instants);
      return nullptr;
    }
  }
  // The abstract class is asked only when the cheap check fails, which still admits types
  // registered as a Sequence. A set or dict fails both tests and is refused, although
  // PySequence_Fast could iterate over it.
  if (!PySequence_Check(object)) {
    PyObject* abc = sequence_abc();
    const int is_sequence = abc ? PyObject_IsInstance(object, abc) : -1;
    if (is_sequence < 0) throw PythonError{};
    if (is_sequence == 0) raise_cannot_cast(object, "Sequence");
  }
  // A list or tuple comes back as itself with one more reference; other sequences are copied into
  // a new list. The caller releases the result either way.
  return check(PySequence_Fast(object, "expected a sequence of datetimes"));
}

std::vector<Instant> to_instants(PyObject* object) {
  std::vector<Instant> instants;
  for_each_instant(
      object, [&](size_t count) { instants.reserve(count); },
      [&](size_t, Instant t) { instants.push_back(t); });
  return instants;
}

PyObject* from_instant(Instant t) {
  const CivilDate date = civil_from_days(instant_date(t).days);
  const TimeOfDay time = instant_time(t);
  // 3723 seconds become 1, 2 and 3. Nanoseconds below a whole microsecond are cut off, and a year
  // outside 1 to 9999 makes the datetime constructor raise ValueError.
  return check(PyDateTimeAPI->DateTime_FromDateAndTime(
      static_cast<int>(date.year), static_cast<int>(date.month), static_cast<int>(date.day),
      time.seconds / 3600, time.seconds / 60 % 60, time.seconds % 60,
      static_cast<int>(time.nanos / 1000), Py_None, PyDateTimeAPI->DateTimeType));
}

PyObject* to_python_timedelta(Duration d) {
  const auto micros = whole_microseconds(d);
  if (!micros) raise(PyExc_OverflowError, messages::kTimedeltaRange);
  constexpr int64_t kMicrosPerDay = kSecondsPerDay * 1'000'000;
  // Floor division gives the form timedelta itself uses, where only days may be negative: -1
  // microsecond becomes -1 day, 86399 seconds and 999999 microseconds.
  const int64_t days = floor_div(*micros, kMicrosPerDay);
  const int64_t rest = floor_mod(*micros, kMicrosPerDay);
  return check(PyDelta_FromDSU(static_cast<int>(days), static_cast<int>(rest / 1'000'000),
                               static_cast<int>(rest % 1'000'000)));
}

PyObject* from_time(TimeOfDay time) {
  return check(PyTime_FromTime(time.seconds / 3600, time.seconds / 60 % 60, time.seconds % 60,
                               static_cast<int>(time.nanos / 1000)));
}

PyObject* from_int(int64_t value) {
  return check(PyLong_FromLongLong(value));
}

PyObject* from_text(std::string_view text) {
  return check(PyUnicode_FromStringAndSize(text.data(), static_cast<Py_ssize_t>(text.size())));
}

}  // namespace marvek::py
