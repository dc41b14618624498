// MarvekWeeklyRule: a day of the week with a start and an end time.
#include "lib/class_spec.h"
#include "lib/convert.h"

namespace marvek::py {

namespace {

// Positions here are the indexes construct passes to args.get: 0 for day, 1 for start, 2 for end.
constexpr Param kRuleParams[] = {{"day"}, {"start"}, {"end"}};
constexpr Param kInstant[] = {{"instant"}};
constexpr Param kDate[] = {{"date"}};

constexpr MethodSpec kNew{"MarvekWeeklyRule", "MarvekWeeklyRule", kRuleParams,
                          MethodKind::constructor};
constexpr MethodSpec kContains{"MarvekWeeklyRule", "Contains", kInstant};
constexpr MethodSpec kToWindow{"MarvekWeeklyRule", "ToWindow", kDate};

// Arguments are converted in declaration order, so the first bad one decides the error. Nothing
// here compares start with end; make_weekly_rule receives them as converted.
PyObject* construct(PyObject*, const Args& args) {
  const uint8_t day = args.get(0, to_u8);
  const TimeOfDay start = args.get(1, to_time);
  const TimeOfDay end = args.get(2, to_time);
  return wrap(make_weekly_rule(day, start, end));
}

PyObject* contains(PyObject* self, const Args& args) {
  Shared<WeeklyRule> rule(self);
  return from_bool(rule_contains(*rule, args.get(0, to_instant)));
}

// A rule holds a weekday and two times but no date, so the caller supplies the date from which
// rule_window builds a concrete window.
PyObject* to_window(PyObject* self, const Args& args) {
  Shared<WeeklyRule> rule(self);
  return wrap(rule_window(*rule, args.get(0, to_date)));
}

PyObject* day(PyObject* self) {
  return from_int(Shared<WeeklyRule>(self)->day);
}
PyObject* start(PyObject* self) {
  return from_time(Shared<WeeklyRule>(self)->start);
}
PyObject* end(PyObject* self) {
  return from_time(Shared<WeeklyRule>(self)->end);
}

}  // namespace

// Neither compare nor repr is assigned here, so both stay as value_class<WeeklyRule>() left them.
ClassSpec weekly_rule_class() {
  ClassSpec spec = value_class<WeeklyRule>();
  spec.constructor = &kNew;
  spec.new_function = &new_entry<kNew, construct>;
  spec.methods = {method<kContains, contains>(), method<kToWindow, to_window>()};
  spec.properties = {property<day>("Day"), property<start>("Start"), property<end>("End")};
  return spec;
}

}  // namespace marvek::py
