/*
 * Changes a calendar's lists, its default capacity and its derived state. Each edit goes through
 * begin_edit, then validates, then writes; the make_ helpers validate while building the value, so
 * a refused value never reaches a list. New edits should keep that order.
 */
#include "calendar/editing.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

namespace {

void check_capacity(int32_t capacity) {
  if (capacity < 0) fail(FailureKind::value, messages::kNegativeCapacity);
}

// The weekday forms check once: the checks do not depend on the day.
void add_weekday_rules(std::vector<WeeklyRule>& rules, TimeOfDay start, TimeOfDay end) {
  // Expects times already checked by the caller, because a throw midway would leave some days
  // added.
  for (uint8_t day = 1; day <= 5; ++day) rules.push_back(make_weekly_rule(day, start, end));
}

}  // namespace

// The composite test comes first, so a refused edit leaves the derived indexes in place.
void begin_edit(Calendar& calendar) {
  if (is_composite(calendar)) fail(FailureKind::runtime, messages::kCompositeEdit);
  calendar.derived.reset();
}

void set_default_capacity(Calendar& calendar, int32_t capacity) {
  begin_edit(calendar);
  check_capacity(capacity);
  calendar.default_capacity = capacity;
}

void add_open_rule(Calendar& calendar, uint8_t day, TimeOfDay start, TimeOfDay end) {
  begin_edit(calendar);
  calendar.open_rules.push_back(make_weekly_rule(day, start, end));
}

void add_break_rule(Calendar& calendar, uint8_t day, TimeOfDay start, TimeOfDay end) {
  begin_edit(calendar);
  calendar.break_rules.push_back(make_weekly_rule(day, start, end));
}

void add_weekday_open_rules(Calendar& calendar, TimeOfDay start, TimeOfDay end) {
  begin_edit(calendar);
  // The result is dropped on purpose: this call only checks the times, so that bad ones throw
  // before the first of the five rules is added.
  make_weekly_rule(1, start, end);
  add_weekday_rules(calendar.open_rules, start, end);
}

void add_weekday_break_rules(Calendar& calendar, TimeOfDay start, TimeOfDay end) {
  begin_edit(calendar);
  make_weekly_rule(1, start, end);
  add_weekday_rules(calendar.break_rules, start, end);
}

void add_open_window(Calendar& calendar, Instant start, Instant end) {
  begin_edit(calendar);
  calendar.open_windows.push_back(make_window(start, end));
}

void add_closed_window(Calendar& calendar, Instant start, Instant end) {
  begin_edit(calendar);
  calendar.closed_windows.push_back(make_window(start, end));
}

// Computing the following day before add_closed_window means that a date overflow is reported even
// for a composite, ahead of the query-only failure. The holiday is stored as an ordinary closed
// window, so clear_closed_windows removes it too.
void add_holiday(Calendar& calendar, Date date) {
  const Date following = next_day(date);
  add_closed_window(calendar, make_instant(date, {}), make_instant(following, {}));
}

void add_capacity_override(Calendar& calendar, Instant start, Instant end, int32_t capacity) {
  begin_edit(calendar);
  // With both a negative capacity and a reversed window, the capacity failure is the one reported.
  check_capacity(capacity);
  calendar.capacity_overrides.push_back({make_window(start, end), capacity});
}

void clear_open_rules(Calendar& calendar) {
  begin_edit(calendar);
  calendar.open_rules.clear();
}

void clear_break_rules(Calendar& calendar) {
  begin_edit(calendar);
  calendar.break_rules.clear();
}

void clear_open_windows(Calendar& calendar) {
  begin_edit(calendar);
  calendar.open_windows.clear();
}

void clear_closed_windows(Calendar& calendar) {
  begin_edit(calendar);
  calendar.closed_windows.clear();
}

void clear_capacity_overrides(Calendar& calendar) {
  begin_edit(calendar);
  calendar.capacity_overrides.clear();
}

void clear_entries(Calendar& calendar) {
  begin_edit(calendar);
  calendar.entries.clear();
  // The id table holds positions in the list, so the two are emptied together.
  calendar.entry_ids.clear();
}

void clear(Calendar& calendar) {
  // Needed although everything is replaced next: it keeps a composite from being cleared of its
  // components.
  begin_edit(calendar);
  calendar = Calendar{};
}

}  // namespace marvek
