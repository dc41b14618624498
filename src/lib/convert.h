// Conversions between Python values and core values. Each input conversion returns the core
// value or sets a Python exception and throws PythonError; Args::get adds the argument name.
// This header's implementation is the only code that includes datetime.h.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "lib/errors.h"
#include "lib/python.h"
#include "time/date.h"
#include "time/duration.h"
#include "time/instant.h"
#include "time/time_of_day.h"

namespace marvek::py {

// Imports the datetime C API; false with an exception set on failure.
bool init_conversions();

Instant to_instant(PyObject* object);  // naive datetime
bool is_datetime(PyObject* object);
// A datetime or a timedelta (pandas' Timestamp and Timedelta included): never a column. The exact
// classes are tested first, the common and cheaper case.
bool is_time_value(PyObject* object);
Date to_date(PyObject* object);       // date, or the date of a datetime
TimeOfDay to_time(PyObject* object);  // time; tzinfo and fold ignored
// timedelta, else duck-typed days / seconds / microseconds (failures pass unchanged).
Duration read_duration(PyObject* object);
uint8_t to_u8(PyObject* object);
int32_t to_i32(PyObject* object);
int64_t to_i64(PyObject* object);
bool to_flag(PyObject* object);  // True / False (and numpy booleans) only
// The UTF-8 text of a str; valid while the object lives.
std::string_view to_text(PyObject* object);
std::vector<Instant> to_instants(PyObject* object);  // a sequence of naive datetimes, not str

// The first step of for_each_instant: the object's items as a fast sequence (a new reference),
// or nullptr when it is a datetime64 array, whose instants are then in `array`.
PyObject* instant_items(PyObject* object, std::vector<Instant>& array);

// Reads a sequence of instants as to_instants does, without keeping them: calls
// size(count) once, then visit(position, instant) for each in order as it is read. The first
// failing item ends the call, so every visit before it has seen a valid instant.
template <class Size, class Visit>
void for_each_instant(PyObject* object, Size size, Visit visit) {
  std::vector<Instant> array;
  PyObject* items = instant_items(object, array);
  if (items == nullptr) {
    size(array.size());
    for (size_t i = 0; i < array.size(); ++i) visit(i, array[i]);
    return;
  }
  try {
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(items);
    PyObject** values = PySequence_Fast_ITEMS(items);
    size(static_cast<size_t>(count));
    // Large lists hold datetimes scattered over the heap: fetch a few items ahead so that
    // reading one overlaps with loading the next.
    constexpr Py_ssize_t kAhead = 16;
    for (Py_ssize_t i = 0; i < count; ++i) {
      if (i + kAhead < count) __builtin_prefetch(values[i + kAhead]);
      visit(static_cast<size_t>(i), to_instant(values[i]));
    }
  } catch (...) {
    Py_DECREF(items);
    throw;
  }
  Py_DECREF(items);
}

PyObject* from_instant(Instant t);
PyObject* to_python_timedelta(Duration d);
PyObject* from_time(TimeOfDay time);
inline PyObject* from_bool(bool value) {
  return Py_NewRef(value ? Py_True : Py_False);
}
PyObject* from_int(int64_t value);
PyObject* from_text(std::string_view text);

// None for nullopt, else convert(*value).
template <class T, class Convert>
PyObject* from_optional(const std::optional<T>& value, Convert convert) {
  if (!value) return Py_NewRef(Py_None);
  return convert(*value);
}

// A new list of convert(item) for each item, in order.
template <class Range, class Convert>
PyObject* to_list(const Range& items, Convert convert) {
  PyObject* list = check(PyList_New(static_cast<Py_ssize_t>(std::size(items))));
  Py_ssize_t i = 0;
  for (const auto& item : items) {
    PyObject* value = nullptr;
    try {
      value = convert(item);
    } catch (...) {
      Py_DECREF(list);
      throw;
    }
    PyList_SET_ITEM(list, i++, value);
  }
  return list;
}

}  // namespace marvek::py
