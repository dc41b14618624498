// MarvekCalendar's composites: Intersect and And build query-only calendars sharing their
// sources' states (an edit of a source copies it first), so building costs O(1) per source.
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

// Each argument's state is taken under its own shared borrow; a non-calendar fails without a name.
PyObject* intersect_all(PyObject*, const Args& args) {
  std::vector<SharedCalendar> states;
  states.reserve(args.variadic().size());
  for (PyObject* object : args.variadic()) states.push_back(stored_of<Calendar>(object));
  return wrap_calendar(intersect_shared(std::move(states)));
}

PyObject* and_(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  SharedCalendar other = args.get(0, stored_of<Calendar>);
  return wrap_calendar(intersect_shared({calendar.stored(), std::move(other)}));
}

}  // namespace

std::vector<MethodEntry> calendar_composite_methods() {
  return {method<kIntersect, intersect_all>(), method<kAnd, and_>()};
}

}  // namespace marvek::py
