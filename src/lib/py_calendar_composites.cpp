// MarvekCalendar's composites: Intersect and And build query-only calendars from deep copies.
#include <utility>
#include <vector>

#include "calendar/composite.h"
#include "lib/class_spec.h"
#include "lib/py_calendar.h"

namespace marvek::py {

namespace {

constexpr Param kOther[] = {{"other"}};

constexpr MethodSpec kIntersect{kCalendarClass, "Intersect", {}, MethodKind::static_, "calendars"};
constexpr MethodSpec kAnd{kCalendarClass, "And", kOther};

// Each argument is copied under its own shared borrow; a non-calendar fails without a name.
PyObject* intersect_all(PyObject*, const Args& args) {
  std::vector<Calendar> copies;
  copies.reserve(args.variadic().size());
  for (PyObject* object : args.variadic()) copies.push_back(copy_of<Calendar>(object));
  return wrap(intersect(std::move(copies)));
}

PyObject* and_(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  Calendar other = args.get(0, copy_of<Calendar>);
  std::vector<Calendar> copies;
  copies.reserve(2);
  copies.push_back(*calendar);
  copies.push_back(std::move(other));
  return wrap(intersect(std::move(copies)));
}

}  // namespace

std::vector<MethodEntry> calendar_composite_methods() {
  return {method<kIntersect, intersect_all>(), method<kAnd, and_>()};
}

}  // namespace marvek::py
