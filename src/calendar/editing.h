// Editing a calendar. Every operation passes through begin_edit, which refuses a composite
// calendar (RuntimeError "Composite calendars are query-only. ...") and drops every derived
// index; it then checks its values in the order listed, and only then changes the lists: a
// failing call leaves the calendar's value exactly as it was.
#pragma once

#include <cstdint>

#include "calendar/calendar.h"

namespace marvek {

// The door of every edit: refuses a composite calendar with the query-only RuntimeError, then
// drops every structure derived from the lists (Calendar::derived), so that a derived structure
// added there is dropped by every edit without touching the edits themselves. Dropping is
// invisible to the calendar's value, so it may precede the value checks.
void begin_edit(Calendar& calendar);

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
