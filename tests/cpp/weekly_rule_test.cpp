/*
 * Checks weekly rules on fixed dates around the start of March 2024. One table asks whether a rule
 * covers an instant, another places a rule's times on a date, and the last tests cover the final
 * supported date and the validation of new rules. The recurring case is a rule whose end is not
 * later than its start: it runs past midnight, and its night part belongs to the day it began.
 */
#include "time/weekly_rule.h"

#include <gtest/gtest.h>

#include "base/failure.h"

namespace marvek {
namespace {

// 2024-03-04 is a Monday; 2024-03-01 a Friday; 2024-03-02 a Saturday; 2024-03-03 a Sunday.
Instant at(unsigned day_of_march, unsigned hour, unsigned minute = 0, unsigned second = 0,
           uint32_t nanos = 0) {
  return make_instant(date_from_civil(2024, 3, day_of_march),
                      make_time_of_day(hour, minute, second, nanos));
}

// Goes through make_weekly_rule, so equal hours would throw here instead of making a rule.
WeeklyRule rule(uint8_t day, unsigned start_hour, unsigned end_hour) {
  return make_weekly_rule(day, make_time_of_day(start_hour, 0, 0),
                          make_time_of_day(end_hour, 0, 0));
}

struct ContainsCase {
  WeeklyRule rule;
  Instant instant;
  bool expected;
};

TEST(WeeklyRule, Contains) {
  const WeeklyRule monday = rule(1, 8, 17);
  const WeeklyRule friday_night = rule(5, 22, 6);
  const WeeklyRule saturday_night = rule(6, 20, 2);
  // An end of 00:00 is the midnight that closes Monday, so 23:59:59 is inside and Tuesday 00:00 is
  // not.
  const WeeklyRule monday_evening = rule(1, 18, 0);
  // Overnight rules are asked on both dates: Friday 22:00-06:00 covers Saturday 05:59 but not
  // Saturday 23:00, since the evening part needs the rule's own weekday.
  const ContainsCase cases[] = {
      {monday, at(4, 8), true},
      {monday, at(4, 16, 59, 59, 999'999'000), true},
      {monday, at(4, 17), false},
      {monday, at(4, 7, 59, 59, 999'999'999), false},
      {monday, at(5, 9), false},
      {monday, at(11, 9), true},  // the next Monday
      {friday_night, at(1, 23), true},
      {friday_night, at(2, 5, 59), true},
      {friday_night, at(1, 21, 59), false},
      {friday_night, at(2, 6), false},
      {friday_night, at(2, 23), false},
      {saturday_night, at(3, 1), true},  // Saturday's night part falls on Sunday
      {saturday_night, at(3, 2), false},
      {saturday_night, at(2, 20), true},
      {saturday_night, at(2, 1), false},  // Saturday 01:00 belongs to Friday's night
      {monday_evening, at(4, 23, 59, 59), true},
      {monday_evening, at(5, 0), false},
      {monday_evening, at(4, 18), true},
  };
  for (const ContainsCase& c : cases) {
    EXPECT_EQ(rule_contains(c.rule, c.instant), c.expected)
        << int(c.rule.day) << " at " << c.instant.seconds;
  }
}

struct WindowCase {
  WeeklyRule rule;
  Date date;
  Window expected;
};

TEST(WeeklyRule, WindowPlacesTheTimesOnTheGivenDate) {
  const Date friday = date_from_civil(2024, 3, 1);
  const Date tuesday = date_from_civil(2024, 3, 5);
  // The end moves to the next date only when it is not after the start: 22:00-06:00 ends on March
  // 2, 08:00-17:00 stays on its date. The December row must carry into 2025, and the February row
  // must stay on the leap day.
  const WindowCase cases[] = {
      {rule(5, 22, 6), friday, {at(1, 22), at(2, 6)}},
      {rule(1, 18, 0), date_from_civil(2024, 3, 4), {at(4, 18), at(5, 0)}},
      {rule(1, 8, 17), tuesday, {at(5, 8), at(5, 17)}},  // the date's weekday is not looked at
      {rule(2, 0, 1),
       date_from_civil(2024, 2, 29),
       {make_instant(date_from_civil(2024, 2, 29), {}),
        make_instant(date_from_civil(2024, 2, 29), make_time_of_day(1, 0, 0))}},
      {rule(0, 23, 1),
       date_from_civil(2024, 12, 31),
       {make_instant(date_from_civil(2024, 12, 31), make_time_of_day(23, 0, 0)),
        make_instant(date_from_civil(2025, 1, 1), make_time_of_day(1, 0, 0))}},
  };
  for (const WindowCase& c : cases) {
    EXPECT_EQ(rule_window(c.rule, c.date), c.expected) << c.date.days;
    // Guards the table itself, so that a mistyped row with reversed or equal ends is noticed.
    EXPECT_LT(c.expected.start, c.expected.end);
  }
}

TEST(WeeklyRule, OvernightWindowOnTheLastSupportedDateStaysOnIt) {
  const Date last{kMaxDay};
  // There is no following date to carry the end to, so 06:00 stays on the same date and here comes
  // before the 22:00 start.
  const Window window = rule_window(rule(3, 22, 6), last);
  EXPECT_EQ(window.start, make_instant(last, make_time_of_day(22, 0, 0)));
  EXPECT_EQ(window.end, make_instant(last, make_time_of_day(6, 0, 0)));
}

TEST(WeeklyRule, ValidationChecksTheDayFirst) {
  const TimeOfDay eight = make_time_of_day(8, 0, 0);
  // The second and third rows have a bad day and equal times at once, and the day must be
  // reported. The last row is equal down to the nanosecond.
  const struct {
    uint8_t day;
    TimeOfDay start;
    TimeOfDay end;
    const char* message;
  } cases[] = {
      {7, eight, make_time_of_day(9, 0, 0), "Day must be in DayOfWeek range 0..6."},
      {7, eight, eight, "Day must be in DayOfWeek range 0..6."},
      {255, eight, eight, "Day must be in DayOfWeek range 0..6."},
      {0, eight, eight, "Start and end cannot be the same time."},
      {0, make_time_of_day(8, 0, 0, 1), make_time_of_day(8, 0, 0, 1),
       "Start and end cannot be the same time."},
  };
  for (const auto& c : cases) {
    try {
      make_weekly_rule(c.day, c.start, c.end);
      ADD_FAILURE() << int(c.day);
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::value);
      EXPECT_EQ(failure.message(), c.message);
    }
  }
  // Day 6 is the highest allowed, and a difference of one nanosecond is enough for the times to
  // count as distinct.
  EXPECT_NO_THROW(make_weekly_rule(6, eight, make_time_of_day(8, 0, 0, 1)));
}

}  // namespace
}  // namespace marvek
