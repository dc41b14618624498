// A weekly rule: a day of the week (Sunday = 0 ... Saturday = 6) with a start and an end time.
// A rule whose end is not after its start runs past midnight into the following day; a rule
// ending at 00:00 therefore covers its day up to midnight.
//
// Example: {5, 22:00, 06:00} (Friday night) contains Friday 23:00 and Saturday 05:59;
//          rule_window of it on 2024-03-01 is [2024-03-01 22:00, 2024-03-02 06:00).
#pragma once

#include <cstdint>

#include "time/date.h"
#include "time/instant.h"
#include "time/time_of_day.h"
#include "time/window.h"

namespace marvek {

struct WeeklyRule {
  uint8_t day = 0;  // [0, 6]
  TimeOfDay start;
  TimeOfDay end;  // != start
  friend constexpr bool operator==(const WeeklyRule&, const WeeklyRule&) = default;
};

constexpr bool runs_past_midnight(const WeeklyRule& rule) {
  return rule.end <= rule.start;
}

// Checks day <= 6 ("Day must be in DayOfWeek range 0..6."), then start != end ("Start and end
// cannot be the same time."), both ValueError, and returns the rule.
WeeklyRule make_weekly_rule(uint8_t day, TimeOfDay start, TimeOfDay end);

// Whether the rule holds at `time` on a day with weekday `weekday`; callers that test many rules
// against one instant take the instant apart once.
constexpr bool rule_contains(const WeeklyRule& rule, uint8_t weekday, TimeOfDay time) {
  if (!runs_past_midnight(rule))
    return weekday == rule.day && rule.start <= time && time < rule.end;
  return (weekday == rule.day && time >= rule.start) ||
         (weekday == (rule.day + 1) % 7 && time < rule.end);
}

constexpr bool rule_contains(const WeeklyRule& rule, Instant t) {
  return rule_contains(rule, day_of_week(instant_date(t)), instant_time(t));
}

// The occurrence of the rule placed on `date`, whatever the date's weekday. A rule running
// past midnight ends on the following day (on `date` itself at the last supported date).
constexpr Window rule_window(const WeeklyRule& rule, Date date) {
  const Date end_date = runs_past_midnight(rule) && has_next_day(date) ? Date{date.days + 1} : date;
  return {make_instant(date, rule.start), make_instant(end_date, rule.end)};
}

}  // namespace marvek
