/*
 * Answers questions about one instant from the calendar's rules and lists, and asks for segments
 * only where a stretch of time matters. Capacity goes down through a composite to its plain
 * calendars, each answered from its index or by walking its lists, and the smallest value wins.
 * Matches are collected separately and report whatever holds the instant, even items that have no
 * effect on the capacity. windows_at joins the two, putting the state of the current segment
 * before the matches.
 */
#include "engine/point.h"

#include <algorithm>
#include <limits>

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/composite.h"
#include "calendar/index.h"
#include "engine/around.h"
#include "engine/segments.h"
#include "engine/stream.h"

namespace marvek {
namespace {

bool any_rule_contains(const std::vector<WeeklyRule>& rules, uint8_t weekday, TimeOfDay time) {
  return std::any_of(rules.begin(), rules.end(), [weekday, time](const WeeklyRule& rule) {
    return rule_contains(rule, weekday, time);
  });
}

bool any_window_contains(const std::vector<Window>& windows, Instant t) {
  return std::any_of(windows.begin(), windows.end(),
                     [t](const Window& window) { return contains(window, t); });
}

bool any_entry_contains(const std::vector<Entry>& entries, uint8_t kind, Instant t) {
  return std::any_of(entries.begin(), entries.end(), [kind, t](const Entry& entry) {
    return entry.kind == kind && contains(entry.window, t);
  });
}

// The lists walked one by one: the answer of a calendar whose index is not built yet.
int32_t walked_capacity_at(const Calendar& calendar, Instant t) {
  // Opening, closing and capacity are settled in that order. An override alone cannot open closed
  // time, and a break or closed window beats whatever opened it.
  const uint8_t weekday = day_of_week(instant_date(t));
  const TimeOfDay time = instant_time(t);
  const bool open = any_rule_contains(calendar.open_rules, weekday, time) ||
                    any_window_contains(calendar.open_windows, t) ||
                    any_entry_contains(calendar.entries, kOpenEntry, t);
  if (!open) return 0;
  const bool closed = any_rule_contains(calendar.break_rules, weekday, time) ||
                      any_window_contains(calendar.closed_windows, t) ||
                      any_entry_contains(calendar.entries, kClosedEntry, t);
  if (closed) return 0;
  // The last stored item holding t wins, and entries come after overrides. With default 1,
  // overrides of 3 then 5 and a capacity entry of 2, all holding t, the result is 2; without the
  // entry it is 5.
  int32_t capacity = calendar.default_capacity;
  for (const CapacityWindow& item : calendar.capacity_overrides) {
    if (contains(item.window, t)) capacity = item.capacity;
  }
  for (const Entry& entry : calendar.entries) {
    if (entry.kind == kCapacityEntry && contains(entry.window, t)) capacity = entry.capacity;
  }
  return capacity;
}

// MatchIndex::append_matches_at gives the same matches in the same order from its sorted lists, so
// a change to the order or to a match's fields here has to be made there too.
void append_plain_matches(const Calendar& calendar, Instant t, std::vector<WindowMatch>& out) {
  append_rule_matches(calendar.open_rules, kOpenRuleMatch, t, out);
  append_rule_matches(calendar.break_rules, kBreakRuleMatch, t, out);
  for (const Window& window : calendar.open_windows) {
    if (contains(window, t)) out.push_back({kOpenWindowMatch, window, std::nullopt});
  }
  for (const Window& window : calendar.closed_windows) {
    if (contains(window, t)) out.push_back({kClosedWindowMatch, window, 0});
  }
  for (const Entry& entry : calendar.entries) {
    if (contains(entry.window, t)) out.push_back(entry_match(entry));
  }
  for (const CapacityWindow& item : calendar.capacity_overrides) {
    if (contains(item.window, t))
      out.push_back({kCapacityOverrideMatch, item.window, item.capacity});
  }
}

// A composite lists its components' matches in order, which is its leaves' matches in order.
void append_matches(const Calendar& calendar, Instant t, std::vector<WindowMatch>& out) {
  if (!is_composite(calendar)) return append_plain_matches(calendar, t, out);
  for (const Calendar* leaf : leaf_calendars(calendar)) append_plain_matches(*leaf, t, out);
}

// With `build` set, a missing index is created first. Without it the index is only looked up, and
// a calendar that has none is walked, so that the question itself allocates nothing.
template <bool build>
int32_t plain_capacity(const Calendar& calendar, Instant t) {
  if (build) return calendar_index(calendar).capacity_at(t);
  const CalendarIndex* index = calendar.derived.point.get();
  return index != nullptr ? index->capacity_at(t) : walked_capacity_at(calendar, t);
}

// The smallest capacity of the leaves, 0 as soon as one is closed.
template <bool build>
int32_t leaves_capacity(const Calendar& calendar, Instant t) {
  int32_t smallest = std::numeric_limits<int32_t>::max();
  for (const Calendar* leaf : leaf_calendars(calendar)) {
    smallest = std::min(smallest, plain_capacity<build>(*leaf, t));
    if (smallest == 0) return 0;
  }
  return smallest;
}

// And chains nest one level per call, so a composite may be thousands of levels deep. Shallow
// ones recurse, which allocates nothing; below kRecursionLimit levels the rest is walked through
// its leaf list, which cannot run out of stack.
constexpr int kRecursionLimit = 64;

// Takes the smallest capacity of the components and stops at the first closed one. The depth
// counts composite levels from the calendar asked about; at the limit the remaining subtree is
// answered through its leaves, which gives the same minimum because nesting does not affect it.
template <bool build>
int32_t capacity_from(const Calendar& calendar, Instant t, int depth = 0) {
  if (!is_composite(calendar)) return plain_capacity<build>(calendar, t);
  if (depth == kRecursionLimit) return leaves_capacity<build>(calendar, t);
  int32_t smallest = 0;
  for (size_t i = 0; i < calendar.components.size(); ++i) {
    const int32_t capacity = capacity_from<build>(calendar.components[i], t, depth + 1);
    if (capacity == 0) return 0;
    // The first component replaces the initial 0, which would otherwise win every comparison.
    // Capacities 3, 2 and 5 take `smallest` through 3, 2 and 2. A composite without components
    // keeps the 0 and counts as closed.
    smallest = i == 0 ? capacity : std::min(smallest, capacity);
  }
  return smallest;
}

}  // namespace

// Occurrences placed on the day before t's date and on t's date, the only two that can hold t.
void append_rule_matches(const std::vector<WeeklyRule>& rules, uint8_t kind, Instant t,
                         std::vector<WindowMatch>& out) {
  const Date date = instant_date(t);
  // The earliest supported date has no day before it, so there the loop covers t's date alone.
  const Date first = has_previous_day(date) ? Date{date.days - 1} : date;
  for (Date day = first; day <= date; ++day.days) {
    const uint8_t weekday = day_of_week(day);
    for (const WeeklyRule& rule : rules) {
      if (rule.day != weekday) continue;
      // For t on Tuesday at 01:00, a Monday rule from 22:00 to 02:00 is found on the first pass,
      // placed on Monday. The match carries that whole occurrence, not just the part on t's date.
      const Window occurrence = rule_window(rule, day);
      if (contains(occurrence, t)) out.push_back({kind, occurrence, std::nullopt});
    }
  }
}

// Shared by the list walk here and by MatchIndex, so both describe an entry alike. The default
// branch takes closed entries and any kind not named above, so every entry yields a match.
WindowMatch entry_match(const Entry& entry) {
  switch (entry.kind) {
    case kOpenEntry:
      return {kOpenWindowMatch, entry.window, std::nullopt};
    case kCapacityEntry:
      return {kCapacityOverrideMatch, entry.window, entry.capacity};
    default:
      return {kClosedWindowMatch, entry.window, std::nullopt};
  }
}

// A composite may mix both ways of answering: leaves whose index exists use it, and the others are
// walked.
int32_t capacity_at(const Calendar& calendar, Instant t) {
  return capacity_from<false>(calendar, t);
}

int32_t indexed_capacity_at(const Calendar& calendar, Instant t) {
  return capacity_from<true>(calendar, t);
}

std::vector<WindowMatch> collect_matches(const Calendar& calendar, Instant t) {
  std::vector<WindowMatch> matches;
  append_matches(calendar, t, matches);
  return matches;
}

bool window_has_capacity(const Calendar& calendar, const Window& window, int32_t minimum) {
  // An empty window has no segment that could fall short, so the answer is true whatever the
  // minimum.
  if (is_empty(window)) return true;
  // The first segment below the minimum decides; nothing after it is compiled.
  SegmentStream stream(calendar, window.start, window.end);
  while (const Segment* segment = stream.next()) {
    if (segment->capacity < minimum) return false;
  }
  return true;
}

// A minimum of 0 would be met by closed time as well, so 1 is the lowest accepted.
void require_positive_capacity(int32_t minimum) {
  if (minimum < 1) fail(FailureKind::value, messages::kCapacityNotPositive);
}

std::vector<WindowMatch> windows_at(const Calendar& calendar, Instant t,
                                    std::optional<Duration> radius) {
  const int32_t capacity = capacity_at(calendar, t);
  // The openness passed on comes from the capacity just computed for the same t, so the segment
  // returned agrees with the state reported. If no segment comes back, the state match is left out
  // and the other matches still follow.
  const std::optional<Window> current = find_current_segment(calendar, t, radius, capacity > 0);
  std::vector<WindowMatch> matches;
  if (current) matches.push_back({capacity > 0 ? kAvailable : kUnavailable, *current, capacity});
  append_matches(calendar, t, matches);
  return matches;
}

}  // namespace marvek
