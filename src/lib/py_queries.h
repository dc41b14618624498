// Pieces shared by the question methods of the calendar, its query handles and its timeline:
// readers for the optional arguments they have in common, and the calendar's method families.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "lib/class_spec.h"
#include "lib/convert.h"

namespace marvek::py {

// searchRadius: absent or None means the default radius. Read as a duration, so a failure
// carries no argument name.
inline std::optional<Duration> optional_radius(const Args& args, size_t i) {
  if (!args.given(i)) return std::nullopt;
  return to_duration(args.raw(i));
}

// searchUntil: absent or None means the default end of the search.
inline std::optional<Instant> optional_until(const Args& args, size_t i) {
  if (!args.given(i)) return std::nullopt;
  return args.get(i, to_instant);
}

// minimumCapacity defaults to 1 when omitted; None is no default here and fails the conversion.
inline int32_t minimum_capacity(const Args& args, size_t i) {
  if (args.raw(i) == nullptr) return 1;
  return args.get(i, to_i32);
}

// includeMatches defaults to False.
inline bool include_matches(const Args& args, size_t i) {
  if (args.raw(i) == nullptr) return false;
  return args.get(i, to_flag);
}

// Converts start and end, then answers the question about [start, end) of the value of `self`.
template <class Value, class Answer>
PyObject* over_range(PyObject* self, const Args& args, Answer answer) {
  Shared<Value> value(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  return answer(*value, start, end);
}

// The converted value, or nullopt with the conversion's TypeError discarded, for arguments whose
// type chooses what a method does. A value of the right type that still cannot be read (NaT)
// fails the call rather than choosing another reading.
template <class Convert>
auto try_convert(PyObject* object, Convert convert) -> std::optional<decltype(convert(object))> {
  try {
    return convert(object);
  } catch (const PythonError&) {
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw;
    PyErr_Clear();
    return std::nullopt;
  }
}

inline PyObject* from_window(const Window& window) {
  return wrap(window);
}
inline PyObject* window_list(const std::vector<Window>& windows) {
  return from_items(windows, from_window);
}
inline PyObject* from_segment(const Segment& segment) {
  return wrap(segment);
}
inline PyObject* from_match(const WindowMatch& match) {
  return wrap(match);
}

// The MarvekCalendar questions about one instant and its surroundings, and about a range.
std::vector<MethodEntry> calendar_point_query_methods();
std::vector<MethodEntry> calendar_range_query_methods();

}  // namespace marvek::py
