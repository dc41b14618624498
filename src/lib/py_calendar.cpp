// MarvekCalendar: construction and the read-only views of its state; the editing, entry,
// composite, definition and query methods come from their own files.
#include <utility>

#include "calendar/editing.h"
#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/py_calendar.h"

namespace marvek::py {

namespace {

// Weekdays and Window share these names but not their types: the converters decide, to_time (a
// time of day) in weekdays and to_instant in window.
constexpr Param kStartEnd[] = {{"start"}, {"end"}};

constexpr MethodSpec kNew{kCalendarClass, "MarvekCalendar", {}, MethodKind::constructor};
constexpr MethodSpec kCreate{kCalendarClass, "Create", {}, MethodKind::static_};
constexpr MethodSpec kWeekdays{kCalendarClass, "Weekdays", kStartEnd, MethodKind::static_};
constexpr MethodSpec kWindow{kCalendarClass, "Window", kStartEnd, MethodKind::static_};

PyObject* create(PyObject*, const Args&) {
  return wrap(Calendar{});
}

PyObject* weekdays(PyObject*, const Args& args) {
  // Separate statements fix the order of conversion, so when both arguments are bad it is start
  // that fails.
  const TimeOfDay start = args.get(0, to_time);
  const TimeOfDay end = args.get(1, to_time);
  Calendar calendar;
  add_weekday_open_rules(calendar, start, end);
  return wrap(std::move(calendar));
}

PyObject* window(PyObject*, const Args& args) {
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  Calendar calendar;
  add_open_window(calendar, start, end);
  return wrap(std::move(calendar));
}

PyObject* default_capacity(PyObject* self) {
  // The Shared temporary lives until the full expression ends, so the borrow still holds while the
  // value is read and converted. The list getters below rely on the same rule while from_items
  // wraps their elements.
  return from_int(Shared<Calendar>(self)->default_capacity);
}
PyObject* composite(PyObject* self) {
  return from_bool(is_composite(*Shared<Calendar>(self)));
}
// Each component's state is shared with the new calendar object until either is edited.
PyObject* components(PyObject* self) {
  const Components& components = Shared<Calendar>(self)->components;
  std::vector<SharedCalendar> states;
  for (size_t i = 0; i < components.size(); ++i) states.push_back(components.shared(i));
  return from_items(states, wrap_calendar);
}
PyObject* open_rules(PyObject* self) {
  return from_items(Shared<Calendar>(self)->open_rules, wrap<WeeklyRule>);
}
PyObject* break_rules(PyObject* self) {
  return from_items(Shared<Calendar>(self)->break_rules, wrap<WeeklyRule>);
}
PyObject* open_windows(PyObject* self) {
  return from_items(Shared<Calendar>(self)->open_windows, wrap<Window>);
}
PyObject* closed_windows(PyObject* self) {
  return from_items(Shared<Calendar>(self)->closed_windows, wrap<Window>);
}
PyObject* capacity_overrides(PyObject* self) {
  return from_items(Shared<Calendar>(self)->capacity_overrides, wrap<CapacityWindow>);
}
PyObject* entries(PyObject* self) {
  // Entries are a list of their own in the state; OpenWindows, ClosedWindows and CapacityOverrides
  // read other fields.
  return from_items(Shared<Calendar>(self)->entries, wrap<Entry>);
}

}  // namespace

ClassSpec calendar_class() {
  ClassSpec spec = value_class<Calendar>();
  spec.constructor = &kNew;
  // The constructor runs the same function as Create(), so both give a calendar in its default
  // state.
  spec.new_function = &new_entry<kNew, create>;
  // This assignment replaces the whole method list, so it must come before the loop that appends
  // the groups; after it, their methods would be lost.
  spec.methods = {method<kCreate, create>(), method<kWeekdays, weekdays>(),
                  method<kWindow, window>()};
  // The braced list deduces a single type, so a new group must have the same signature: no
  // parameters, returning a vector of MethodEntry. Methods are appended in the order of the groups
  // here.
  for (auto group : {calendar_composite_methods, calendar_definition_methods,
                     calendar_editing_methods, calendar_entry_methods, calendar_query_methods}) {
    for (const MethodEntry& entry : group()) spec.methods.push_back(entry);
  }
  // Each getter is a template argument, so a new property needs a function taking only self and a
  // line here.
  spec.properties = {property<default_capacity>("DefaultCapacity"),
                     property<composite>("IsComposite"),
                     property<components>("Components"),
                     property<open_rules>("OpenRules"),
                     property<break_rules>("BreakRules"),
                     property<open_windows>("OpenWindows"),
                     property<closed_windows>("ClosedWindows"),
                     property<capacity_overrides>("CapacityOverrides"),
                     property<entries>("Entries")};
  return spec;
}

}  // namespace marvek::py
