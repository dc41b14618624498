#include "engine/segments.h"

#include <algorithm>
#include <span>

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/index.h"
#include "engine/composite_segments.h"

namespace marvek {
namespace {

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

// The dated windows of the index that meet the range, cut to it. They stay normalized: only the
// first and last can shrink, and they never grow.
std::vector<Window> clipped(std::span<const Window> windows, const Window& range) {
  std::vector<Window> out;
  out.reserve(windows.size());
  for (const Window& window : windows) append_clipped(window, range, out);
  return out;
}

// The union of two normalized lists, normalized: one merge by start, coalescing overlapping and
// touching windows.
std::vector<Window> united(const std::vector<Window>& a, const std::vector<Window>& b) {
  std::vector<Window> result;
  result.reserve(a.size() + b.size());
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() || j < b.size()) {
    const bool from_a = j == b.size() || (i < a.size() && starts_before(a[i], b[j]));
    const Window& next = from_a ? a[i++] : b[j++];
    if (!result.empty() && next.start <= result.back().end) {
      result.back().end = max(result.back().end, next.end);
    } else {
      result.push_back(next);
    }
  }
  return result;
}

// One pass over the available windows and the capacity pieces, both sorted and disjoint: each
// step runs to the nearest boundary of either. Open time takes the capacity of the piece holding
// it, else the default; the rest is 0. append_piece joins equal neighbours, so pieces cut inside
// closed time leave no boundary.
SegmentList compile_plain(const Calendar& calendar, const Window& range) {
  const CalendarIndex& index = calendar_index(calendar);
  const std::vector<Window> available = available_windows(calendar, range.start, range.end);
  const std::span<const CapacityPiece> pieces = index.capacity_pieces_meeting(range);

  SegmentList segments;
  segments.reserve(2 * available.size() + 1);
  size_t window = 0;
  size_t piece = 0;
  for (Instant t = range.start; t < range.end;) {
    while (window < available.size() && available[window].end <= t) ++window;
    while (piece < pieces.size() && pieces[piece].window.end <= t) ++piece;
    Instant next = range.end;
    bool open = false;
    if (window < available.size()) {
      open = available[window].start <= t;
      next = min(next, open ? available[window].end : available[window].start);
    }
    const CapacityPiece* holding = nullptr;
    if (piece < pieces.size()) {
      if (pieces[piece].window.start <= t) holding = &pieces[piece];
      next = min(next, holding != nullptr ? holding->window.end : pieces[piece].window.start);
    }
    const int32_t capacity =
        !open ? 0 : (holding != nullptr ? holding->capacity : calendar.default_capacity);
    append_piece(segments, {t, next}, capacity);
    t = next;
  }
  return segments;
}

}  // namespace

// What remains of one open window is split only by non-empty closed windows, and distinct open
// windows never touch, so the pieces stay normalized.
void subtract_windows(const std::vector<Window>& open, const std::vector<Window>& closed,
                      std::vector<Window>& out) {
  out.clear();
  size_t first_closed = 0;
  for (const Window& window : open) {
    while (first_closed < closed.size() && closed[first_closed].end <= window.start) {
      ++first_closed;
    }
    Instant cursor = window.start;
    for (size_t i = first_closed; i < closed.size() && closed[i].start < window.end; ++i) {
      if (cursor < closed[i].start) out.push_back({cursor, closed[i].start});
      cursor = max(cursor, closed[i].end);
    }
    if (cursor < window.end) out.push_back({cursor, window.end});
  }
}

void append_piece(SegmentList& segments, const Window& piece, int32_t capacity) {
  if (!segments.empty() && segments.back().capacity == capacity &&
      segments.back().window.end == piece.start) {
    segments.back().window.end = piece.end;
    return;
  }
  segments.push_back({piece, capacity});
}

std::vector<Window> expand_weekly_rules(const std::vector<WeeklyRule>& rules, Instant start,
                                        Instant end) {
  std::vector<Window> occurrences;
  append_rule_occurrences(rules, {start, end}, occurrences);
  std::sort(occurrences.begin(), occurrences.end(), starts_before);
  return occurrences;
}

// The dated windows come from the calendar's index, already normalized, and only those meeting
// the range are read; the rule occurrences are the only windows sorted here.
std::vector<Window> available_windows(const Calendar& calendar, Instant start, Instant end) {
  const Window range{start, end};
  const CalendarIndex& index = calendar_index(calendar);
  std::vector<Window> open_rules;
  append_rule_occurrences(calendar.open_rules, range, open_rules);
  std::vector<Window> break_rules;
  append_rule_occurrences(calendar.break_rules, range, break_rules);
  const std::vector<Window> open = united(normalize_windows(std::move(open_rules)),
                                          clipped(index.open_windows_meeting(range), range));
  const std::vector<Window> closed = united(normalize_windows(std::move(break_rules)),
                                            clipped(index.closed_windows_meeting(range), range));
  std::vector<Window> available;
  available.reserve(open.size());
  subtract_windows(open, closed, available);
  return available;
}

SegmentList compile_segments(const Calendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  if (start == end) return {};
  if (is_composite(calendar)) return compile_composite_segments(calendar, {start, end});
  return compile_plain(calendar, {start, end});
}

}  // namespace marvek
