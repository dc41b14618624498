// Editing a calendar. Every operation first refuses a composite calendar (RuntimeError
// "Composite calendars are query-only. ..."), then checks its values in the order listed, and
// only then changes the state: a failing call leaves the calendar exactly as it was. Every change
// drops the calendar's derived index (calendar/index.h), which the next question rebuilds.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"

namespace marvek {

// Refuses a composite calendar with the query-only RuntimeError.
void require_editable(const Calendar& calendar);

void set_default_capacity(Calendar& calendar, int32_t capacity);  // capacity >= 0
void add_open_rule(Calendar& calendar, uint8_t day, TimeOfDay start, TimeOfDay end);
void add_break_rule(Calendar& calendar, uint8_t day, TimeOfDay start, TimeOfDay end);
// The rule for Monday (1) to Friday (5), in that order; all five or none.
void add_weekday_open_rules(Calendar& calendar, TimeOfDay start, TimeOfDay end);
void add_weekday_break_rules(Calendar& calendar, TimeOfDay start, TimeOfDay end);
void add_open_window(Calendar& calendar, Instant start, Instant end);
void add_closed_window(Calendar& calendar, Instant start, Instant end);
// [date 00:00, next day 00:00); the next day is computed first ("Date overflow.").
void add_holiday(Calendar& calendar, Date date);
// Checks the capacity before the window.
void add_capacity_override(Calendar& calendar, Instant start, Instant end, int32_t capacity);

void clear_open_rules(Calendar& calendar);
void clear_break_rules(Calendar& calendar);
void clear_open_windows(Calendar& calendar);
void clear_closed_windows(Calendar& calendar);
void clear_capacity_overrides(Calendar& calendar);
void clear_entries(Calendar& calendar);
// Back to the state of a new calendar.
void clear(Calendar& calendar);

}  // namespace marvek
