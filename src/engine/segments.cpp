#include "engine/segments.h"

#include <algorithm>
#include <queue>
#include <tuple>

#include "base/failure.h"
#include "base/messages.h"
#include "engine/composite_segments.h"

namespace marvek {
namespace {

bool starts_before(const Window& a, const Window& b) {
  return std::tie(a.start, a.end) < std::tie(b.start, b.end);
}

void append_clipped(const Window& window, const Window& range, std::vector<Window>& out) {
  if (const auto clipped = intersect(window, range)) out.push_back(*clipped);
}

// The occurrences of the rules from the day before start's date through end's date, clipped to
// [start, end), unsorted. Each rule steps a week at a time from its first weekday in the span,
// so the cost is the number of occurrences, not days times rules.
void append_rule_occurrences(const std::vector<WeeklyRule>& rules, const Window& range,
                             std::vector<Window>& out) {
  const Date start_date = instant_date(range.start);
  const Date first = has_previous_day(start_date) ? Date{start_date.days - 1} : start_date;
  const Date last = instant_date(range.end);
  out.reserve(out.size() + rules.size() * static_cast<size_t>((last.days - first.days) / 7 + 1));
  for (const WeeklyRule& rule : rules) {
    const int64_t offset = floor_mod(int64_t{rule.day} - day_of_week(first), 7);
    for (Date date{first.days + offset}; date <= last; date.days += 7) {
      append_clipped(rule_window(rule, date), range, out);
    }
  }
}

void append_entry_windows(const std::vector<Entry>& entries, uint8_t kind, const Window& range,
                          std::vector<Window>& out) {
  for (const Entry& entry : entries) {
    if (entry.kind == kind) append_clipped(entry.window, range, out);
  }
}

// Open minus closed, both normalized. The result is normalized too: what remains of one open
// window is split only by non-empty closed windows, and distinct open windows never touch.
// The closed cursor only moves forward, so the pass is linear in both lists.
std::vector<Window> subtract(const std::vector<Window>& open, const std::vector<Window>& closed) {
  std::vector<Window> result;
  result.reserve(open.size());
  size_t first_closed = 0;
  for (const Window& window : open) {
    while (first_closed < closed.size() && closed[first_closed].end <= window.start) {
      ++first_closed;
    }
    Instant cursor = window.start;
    for (size_t i = first_closed; i < closed.size() && closed[i].start < window.end; ++i) {
      if (cursor < closed[i].start) result.push_back({cursor, closed[i].start});
      cursor = max(cursor, closed[i].end);
    }
    if (cursor < window.end) result.push_back({cursor, window.end});
  }
  return result;
}

struct OverrideRecord {
  Window window;  // clipped to the range, never empty
  int32_t capacity = 0;
};

// Plain overrides first, then capacity entries, so a record's index is its rank: the higher
// index wins where records overlap.
std::vector<OverrideRecord> override_records(const Calendar& calendar, const Window& range) {
  std::vector<OverrideRecord> records;
  for (const CapacityWindow& item : calendar.capacity_overrides) {
    if (const auto clipped = intersect(item.window, range)) {
      records.push_back({*clipped, item.capacity});
    }
  }
  for (const Entry& entry : calendar.entries) {
    if (entry.kind != kCapacityEntry) continue;
    if (const auto clipped = intersect(entry.window, range)) {
      records.push_back({*clipped, entry.capacity});
    }
  }
  return records;
}

struct RankedStart {
  Instant start;
  uint32_t rank = 0;
};

std::vector<Instant> merge_unique(const std::vector<Instant>& a, const std::vector<Instant>& b) {
  std::vector<Instant> merged(a.size() + b.size());
  std::merge(a.begin(), a.end(), b.begin(), b.end(), merged.begin());
  merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
  return merged;
}

// Every instant where availability or an override changes, with the range's ends, ascending.
// The available windows are normalized, so their ends already ascend; the override starts
// and ends arrive sorted.
std::vector<Instant> sweep_boundaries(const Window& range, const std::vector<Window>& available,
                                      const std::vector<RankedStart>& starts,
                                      const std::vector<Instant>& ends) {
  std::vector<Instant> window_ends;
  window_ends.reserve(2 + 2 * available.size());
  window_ends.push_back(range.start);
  for (const Window& window : available) {
    window_ends.push_back(window.start);
    window_ends.push_back(window.end);
  }
  window_ends.push_back(range.end);
  std::vector<Instant> start_instants(starts.size());
  std::transform(starts.begin(), starts.end(), start_instants.begin(),
                 [](const RankedStart& s) { return s.start; });
  return merge_unique(window_ends, merge_unique(start_instants, ends));
}

// Sweeps the boundaries once. Records enter a max-heap of ranks when the sweep reaches their
// start; a record whose end has passed is dropped only when it comes to the top, which is the
// only member ever looked at.
SegmentList compile_plain(const Calendar& calendar, const Window& range) {
  const std::vector<Window> available = available_windows(calendar, range.start, range.end);
  const std::vector<OverrideRecord> records = override_records(calendar, range);

  std::vector<RankedStart> starts(records.size());
  std::vector<Instant> ends(records.size());
  for (uint32_t i = 0; i < records.size(); ++i) {
    starts[i] = {records[i].window.start, i};
    ends[i] = records[i].window.end;
  }
  std::sort(starts.begin(), starts.end(),
            [](const RankedStart& a, const RankedStart& b) { return a.start < b.start; });
  std::sort(ends.begin(), ends.end());
  const std::vector<Instant> boundaries = sweep_boundaries(range, available, starts, ends);

  std::priority_queue<uint32_t> active;
  size_t next_start = 0;
  size_t window = 0;
  SegmentList segments;
  segments.reserve(boundaries.size() - 1);
  for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
    const Instant t = boundaries[i];
    for (; next_start < starts.size() && starts[next_start].start <= t; ++next_start) {
      active.push(starts[next_start].rank);
    }
    while (window < available.size() && available[window].end <= t) ++window;
    int32_t capacity = 0;
    if (window < available.size() && available[window].start <= t) {
      while (!active.empty() && records[active.top()].window.end <= t) active.pop();
      capacity = active.empty() ? calendar.default_capacity : records[active.top()].capacity;
    }
    append_piece(segments, {t, boundaries[i + 1]}, capacity);
  }
  return segments;
}

}  // namespace

void append_piece(SegmentList& segments, const Window& piece, int32_t capacity) {
  if (!segments.empty() && segments.back().capacity == capacity &&
      segments.back().window.end == piece.start) {
    segments.back().window.end = piece.end;
    return;
  }
  segments.push_back({piece, capacity});
}

std::vector<Window> normalize_windows(std::vector<Window> windows) {
  std::erase_if(windows, [](const Window& w) { return is_empty(w); });
  std::sort(windows.begin(), windows.end(), starts_before);
  size_t kept = 0;
  for (const Window& window : windows) {
    if (kept > 0 && window.start <= windows[kept - 1].end) {
      windows[kept - 1].end = max(windows[kept - 1].end, window.end);
    } else {
      windows[kept++] = window;
    }
  }
  windows.resize(kept);
  return windows;
}

std::vector<Window> expand_weekly_rules(const std::vector<WeeklyRule>& rules, Instant start,
                                        Instant end) {
  std::vector<Window> occurrences;
  append_rule_occurrences(rules, {start, end}, occurrences);
  std::sort(occurrences.begin(), occurrences.end(), starts_before);
  return occurrences;
}

std::vector<Window> available_windows(const Calendar& calendar, Instant start, Instant end) {
  const Window range{start, end};
  std::vector<Window> open;
  append_rule_occurrences(calendar.open_rules, range, open);
  for (const Window& window : calendar.open_windows) append_clipped(window, range, open);
  append_entry_windows(calendar.entries, kOpenEntry, range, open);

  std::vector<Window> closed;
  append_rule_occurrences(calendar.break_rules, range, closed);
  for (const Window& window : calendar.closed_windows) append_clipped(window, range, closed);
  append_entry_windows(calendar.entries, kClosedEntry, range, closed);

  return subtract(normalize_windows(std::move(open)), normalize_windows(std::move(closed)));
}

SegmentList compile_segments(const Calendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  if (start == end) return {};
  if (is_composite(calendar)) return compile_composite_segments(calendar, {start, end});
  return compile_plain(calendar, {start, end});
}

}  // namespace marvek
