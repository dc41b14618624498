/*
 * Turns a calendar into a plain definition and builds a calendar back from one. Going out, each
 * list is copied item by item in its stored order through small converters, and composites are
 * refused. Coming back, each item is replayed as an edit on an empty calendar, so a definition
 * from any source meets the checks of those edits. A field added to one direction needs its
 * counterpart in the other, or it is lost on a round trip.
 */
#include "definition/definition.h"

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/editing.h"
#include "calendar/entries.h"

namespace marvek {

namespace {

RuleDefinition to_rule_definition(const WeeklyRule& rule) {
  return {rule.day, rule.start, rule.end};
}

WindowDefinition to_window_definition(const Window& window) {
  return {window.start, window.end};
}

CapacityDefinition to_capacity_definition(const CapacityWindow& capacity_window) {
  return {capacity_window.window.start, capacity_window.window.end, capacity_window.capacity};
}

EntryDefinition to_entry_definition(const Entry& entry) {
  return {entry.id, entry.kind, entry.window.start, entry.window.end, entry.capacity};
}

// To comes first because it cannot be deduced from the arguments: callers name it and leave From
// and Convert to the compiler.
template <class To, class From, class Convert>
std::vector<To> convert_all(const std::vector<From>& items, Convert convert) {
  std::vector<To> out;
  out.reserve(items.size());
  for (const From& item : items) out.push_back(convert(item));
  return out;
}

}  // namespace

Definition to_definition(const Calendar& calendar) {
  // Refused before anything is copied, because the code below reads only the calendar's own rules,
  // windows and entries and would drop a composite's components without notice.
  if (is_composite(calendar)) fail(FailureKind::runtime, messages::kCompositeSerialize);
  Definition definition;
  definition.default_capacity = calendar.default_capacity;
  definition.open_rules = convert_all<RuleDefinition>(calendar.open_rules, to_rule_definition);
  definition.break_rules = convert_all<RuleDefinition>(calendar.break_rules, to_rule_definition);
  definition.open_windows =
      convert_all<WindowDefinition>(calendar.open_windows, to_window_definition);
  definition.closed_windows =
      convert_all<WindowDefinition>(calendar.closed_windows, to_window_definition);
  definition.capacity_windows =
      convert_all<CapacityDefinition>(calendar.capacity_overrides, to_capacity_definition);
  definition.entries = convert_all<EntryDefinition>(calendar.entries, to_entry_definition);
  return definition;
}

Calendar to_calendar(const Definition& definition) {
  // The same editing paths as hand-made edits, so the same checks in the same order.
  Calendar calendar;
  // The order of these steps decides which failure is reported when several items are bad: the
  // default capacity comes first, entries last. An edit that throws also discards the local
  // calendar, so the caller gets no half-built one.
  set_default_capacity(calendar, definition.default_capacity);
  for (const RuleDefinition& rule : definition.open_rules) {
    add_open_rule(calendar, rule.day, rule.start, rule.end);
  }
  for (const RuleDefinition& rule : definition.break_rules) {
    add_break_rule(calendar, rule.day, rule.start, rule.end);
  }
  for (const WindowDefinition& window : definition.open_windows) {
    add_open_window(calendar, window.start, window.end);
  }
  for (const WindowDefinition& window : definition.closed_windows) {
    add_closed_window(calendar, window.start, window.end);
  }
  for (const CapacityDefinition& window : definition.capacity_windows) {
    add_capacity_override(calendar, window.start, window.end, window.capacity);
  }
  for (const EntryDefinition& entry : definition.entries) {
    set_entry(calendar, entry.id, entry.kind, entry.start, entry.end, entry.capacity);
  }
  return calendar;
}

}  // namespace marvek
