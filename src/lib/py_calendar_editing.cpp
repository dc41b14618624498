// MarvekCalendar's editing methods. Each borrows the calendar exclusively, converts its
// arguments, forwards to the core (which refuses a composite before checking values) and
// returns the calendar itself so that calls chain.
#include "base/failure.h"
#include "base/messages.h"
#include "calendar/editing.h"
#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/py_calendar.h"

namespace marvek::py {

namespace {

constexpr Param kCapacity[] = {{"capacity"}};
constexpr Param kRule[] = {{"day"}, {"start"}, {"end"}};
constexpr Param kStartEnd[] = {{"start"}, {"end"}};
constexpr Param kDate[] = {{"date"}};
constexpr Param kOverride[] = {{"start"}, {"end"}, {"capacity"}};

constexpr const char* kOwner = kCalendarClass;
constexpr MethodSpec kSetDefaultCapacity{kOwner, "SetDefaultCapacity", kCapacity};
// No parameters are declared: "args" names the variadic tail, so capacity_args has to check the
// count itself. Close works the same way.
constexpr MethodSpec kCapacityArgs{kOwner, "Capacity", {}, MethodKind::instance, "args"};
constexpr MethodSpec kAddOpenRule{kOwner, "AddOpenRule", kRule};
constexpr MethodSpec kAddWeekdayOpenRule{kOwner, "AddWeekdayOpenRule", kStartEnd};
// Each public name has its own spec, even where two names run the same edit, because the spec is a
// template argument of method and carries the name.
constexpr MethodSpec kOpenWeekdays{kOwner, "OpenWeekdays", kStartEnd};
constexpr MethodSpec kAddBreakRule{kOwner, "AddBreakRule", kRule};
constexpr MethodSpec kAddWeekdayBreakRule{kOwner, "AddWeekdayBreakRule", kStartEnd};
constexpr MethodSpec kBreakWeekdays{kOwner, "BreakWeekdays", kStartEnd};
constexpr MethodSpec kAddOpenWindow{kOwner, "AddOpenWindow", kStartEnd};
constexpr MethodSpec kOpen{kOwner, "Open", kStartEnd};
constexpr MethodSpec kAddHoliday{kOwner, "AddHoliday", kDate};
constexpr MethodSpec kCloseArgs{kOwner, "Close", {}, MethodKind::instance, "args"};
constexpr MethodSpec kAddClosedWindow{kOwner, "AddClosedWindow", kStartEnd};
constexpr MethodSpec kAddDowntime{kOwner, "AddDowntime", kStartEnd};
constexpr MethodSpec kDown{kOwner, "Down", kStartEnd};
constexpr MethodSpec kAddCapacityOverride{kOwner, "AddCapacityOverride", kOverride};
constexpr MethodSpec kClearOpenRules{kOwner, "ClearOpenRules", {}};
constexpr MethodSpec kClearOpenWindows{kOwner, "ClearOpenWindows", {}};
constexpr MethodSpec kClearBreakRules{kOwner, "ClearBreakRules", {}};
constexpr MethodSpec kClearClosedWindows{kOwner, "ClearClosedWindows", {}};
constexpr MethodSpec kClearCapacityOverrides{kOwner, "ClearCapacityOverrides", {}};
constexpr MethodSpec kClear{kOwner, "Clear", {}};

PyObject* set_capacity(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  set_default_capacity(*calendar, args.get(0, to_i32));
  // self is borrowed from the caller, who expects a reference of its own as the result; without
  // the new one, a chained call would release the calendar once too often.
  return Py_NewRef(self);
}

using RuleEdit = void (*)(Calendar&, uint8_t, TimeOfDay, TimeOfDay);
// The edit is a template argument, not a runtime one, so that rule<add_open_rule> and
// rule<add_break_rule> are separate functions with the plain (self, args) signature that method
// takes.
template <RuleEdit edit>
PyObject* rule(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  // Each argument gets its own statement because C++ leaves the evaluation order of call arguments
  // unspecified. Converted inside the call to edit, a bad end could be reported before a bad day.
  // The edit runs only once all three have converted, so a failed conversion changes nothing.
  const uint8_t day = args.get(0, to_u8);
  const TimeOfDay start = args.get(1, to_time);
  const TimeOfDay end = args.get(2, to_time);
  edit(*calendar, day, start, end);
  return Py_NewRef(self);
}

using WeekdayEdit = void (*)(Calendar&, TimeOfDay, TimeOfDay);
// Serves four names with two edits: AddWeekdayOpenRule and OpenWeekdays add open rules,
// AddWeekdayBreakRule and BreakWeekdays add break rules. No day is passed, so the choice of days
// belongs to the edit.
template <WeekdayEdit edit>
PyObject* weekday_rules(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  const TimeOfDay start = args.get(0, to_time);
  const TimeOfDay end = args.get(1, to_time);
  edit(*calendar, start, end);
  return Py_NewRef(self);
}

using WindowEdit = void (*)(Calendar&, Instant, Instant);
// Differs from weekday_rules in its converters: start and end are instants here, not times of day.
// AddOpenWindow and Open share one instantiation; AddClosedWindow, AddDowntime and Down share the
// other, so downtime is stored through the same edit as any closed window.
template <WindowEdit edit>
PyObject* window(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  edit(*calendar, start, end);
  return Py_NewRef(self);
}

PyObject* holiday(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  add_holiday(*calendar, args.get(0, to_date));
  return Py_NewRef(self);
}

PyObject* capacity_override(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  const int32_t capacity = args.get(2, to_i32);
  add_capacity_override(*calendar, start, end, capacity);
  return Py_NewRef(self);
}

// Capacity(capacity) or Capacity(start, end, capacity); its arguments convert without names.
PyObject* capacity_args(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  const auto values = args.variadic();
  // The count is checked before a value is converted, and the else branch relies on it: values[2]
  // exists only because exactly three values remain possible there. Capacity(5) sets the default
  // to 5, Capacity(start, end, 2) adds an override of 2, and Capacity(start, end) fails whatever
  // its types.
  if (values.size() != 1 && values.size() != 3) fail(FailureKind::value, messages::kCapacityArity);
  if (values.size() == 1) {
    set_default_capacity(*calendar, to_i32(values[0]));
  } else {
    const Instant start = to_instant(values[0]);
    const Instant end = to_instant(values[1]);
    const int32_t capacity = to_i32(values[2]);
    add_capacity_override(*calendar, start, end, capacity);
  }
  return Py_NewRef(self);
}

// Close(date) or Close(start, end); its arguments convert without names.
PyObject* close_args(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  const auto values = args.variadic();
  if (values.size() != 1 && values.size() != 2) fail(FailureKind::value, messages::kCloseArity);
  // The count alone picks the meaning: a single value is read as a date and becomes a holiday, two
  // are read as instants and become a closed window.
  if (values.size() == 1) {
    add_holiday(*calendar, to_date(values[0]));
  } else {
    const Instant start = to_instant(values[0]);
    const Instant end = to_instant(values[1]);
    add_closed_window(*calendar, start, end);
  }
  return Py_NewRef(self);
}

using ClearEdit = void (*)(Calendar&);
template <ClearEdit edit>
PyObject* clearing(PyObject* self, const Args&) {
  // The exclusive borrow is a temporary and ends with this statement, after the edit has returned.
  edit(*Exclusive<Calendar>(self));
  return Py_NewRef(self);
}

}  // namespace

std::vector<MethodEntry> calendar_editing_methods() {
  // The only place where a public name is tied to its edit. Many edits share a signature, so
  // pairing a spec with the wrong one still compiles; check both halves when adding a line.
  return {
      method<kSetDefaultCapacity, set_capacity>(),
      method<kCapacityArgs, capacity_args>(),
      method<kAddOpenRule, rule<add_open_rule>>(),
      method<kAddWeekdayOpenRule, weekday_rules<add_weekday_open_rules>>(),
      method<kOpenWeekdays, weekday_rules<add_weekday_open_rules>>(),
      method<kAddBreakRule, rule<add_break_rule>>(),
      method<kAddWeekdayBreakRule, weekday_rules<add_weekday_break_rules>>(),
      method<kBreakWeekdays, weekday_rules<add_weekday_break_rules>>(),
      method<kAddOpenWindow, window<add_open_window>>(),
      method<kOpen, window<add_open_window>>(),
      method<kAddHoliday, holiday>(),
      method<kCloseArgs, close_args>(),
      method<kAddDowntime, window<add_closed_window>>(),
      method<kDown, window<add_closed_window>>(),
      method<kAddClosedWindow, window<add_closed_window>>(),
      method<kAddCapacityOverride, capacity_override>(),
      method<kClearOpenRules, clearing<clear_open_rules>>(),
      method<kClearOpenWindows, clearing<clear_open_windows>>(),
      method<kClearBreakRules, clearing<clear_break_rules>>(),
      method<kClearClosedWindows, clearing<clear_closed_windows>>(),
      method<kClearCapacityOverrides, clearing<clear_capacity_overrides>>(),
      method<kClear, clearing<clear>>(),
  };
}

}  // namespace marvek::py
