// The timeline's questions, answered from its stored segments. Unlike the calendar's versions,
// answers stop at the compiled range: its edges are never transitions, ranges reaching past
// them fail, and only an analysis asked for matches evaluates the calendar copy.
#include <optional>

#include "base/failure.h"
#include "base/messages.h"
#include "engine/around.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/working_time.h"
#include "timeline/timeline.h"

namespace marvek {

namespace {

// The latest segment start strictly before t, other than the first segment's. On a segment's
// own start that is the start of the segment before.
std::optional<Instant> previous_transition_before(const SegmentList& segments, size_t position,
                                                  Instant t) {
  if (segments[position].window.start == t) {
    if (position == 0) return std::nullopt;
    --position;
  }
  if (position == 0) return std::nullopt;
  return segments[position].window.start;
}

}  // namespace

int32_t timeline_capacity_at(const Timeline& timeline, Instant t) {
  return timeline.segments[locate_segment(timeline, t)].capacity;
}

namespace {

// Inside the timeline every stored boundary is a change of capacity, so the segment holding t is
// already whole there; only an end on the timeline's edge is widened on the calendar.
std::vector<WindowMatch> matches_around(const Timeline& timeline, const Calendar& calendar,
                                        const Segment& segment, Instant t,
                                        const MatchIndex* index) {
  const Window search = search_window(t, std::nullopt);
  const bool start_known = segment.window.start != timeline.window.start;
  const bool end_known = segment.window.end != timeline.window.end;
  const Window current = widen_segment(calendar, segment, start_known, end_known, search);
  std::vector<WindowMatch> matches;
  matches.reserve(8);
  matches.push_back({segment.capacity > 0 ? kAvailable : kUnavailable, current, segment.capacity});
  if (index != nullptr) {
    index->append_matches_at(t, matches);
  } else {
    for (WindowMatch& match : collect_matches(calendar, t)) matches.push_back(match);
  }
  return matches;
}

InstantAnalysis analyze_with(const Timeline& timeline, const Calendar& calendar, Instant t,
                             bool include_matches, const MatchIndex* index) {
  const SegmentList& segments = timeline.segments;
  const size_t position = locate_segment(timeline, t);
  const Segment& segment = segments[position];

  // The window's edges are the first segment's start and the last one's end: no transitions.
  const std::optional<Instant> previous = previous_transition_before(segments, position, t);
  std::optional<Instant> next;
  if (position + 1 < segments.size()) next = segment.window.end;

  std::vector<WindowMatch> matches;
  if (include_matches) matches = matches_around(timeline, calendar, segment, t, index);
  return {t, segment.capacity, segment.window, previous, next, std::move(matches)};
}

}  // namespace

InstantAnalysis timeline_analyze_instant(const Timeline& timeline, Instant t,
                                         bool include_matches) {
  return analyze_with(timeline, timeline.calendar, t, include_matches, nullptr);
}

InstantAnalysis timeline_analyze_instant(const SharedTimeline& timeline, Instant t,
                                         bool include_matches) {
  const MatchIndex* index = include_matches ? &timeline.matches->get(timeline.calendar) : nullptr;
  return analyze_with(*timeline.compiled, timeline.calendar, t, include_matches, index);
}

InstantAnalysis timeline_analyze_instant(const Timeline& timeline, const Calendar& calendar,
                                         Instant t, bool include_matches) {
  return analyze_with(timeline, calendar, t, include_matches, nullptr);
}

std::vector<WindowMatch> timeline_windows_at(const Timeline& timeline, const Calendar& calendar,
                                             Instant t, const MatchIndex* index) {
  return matches_around(timeline, calendar, timeline.segments[locate_segment(timeline, t)], t,
                        index);
}

RangeAnalysis timeline_analyze_range(const Timeline& timeline, Instant start, Instant end) {
  return {{start, end}, slice_segments(timeline, start, end)};
}

namespace {

// Calls `visit(piece, capacity)` with each stored segment meeting [start, end), cut to it.
template <class Visit>
void for_each_piece(const Timeline& timeline, Instant start, Instant end, Visit visit) {
  for (const Segment& segment : segments_meeting(timeline, start, end)) {
    const Window piece{max(segment.window.start, start), min(segment.window.end, end)};
    if (!is_empty(piece) && visit(piece, segment.capacity)) return;
  }
}

// The normalized windows of the pieces whose capacity passes `keep`.
template <class Keep>
std::vector<Window> merged_pieces(const Timeline& timeline, Instant start, Instant end, Keep keep) {
  std::vector<Window> windows;
  for_each_piece(timeline, start, end, [&](const Window& piece, int32_t capacity) {
    if (!keep(capacity)) return false;
    if (!windows.empty() && windows.back().end == piece.start) {
      windows.back().end = piece.end;
    } else {
      windows.push_back(piece);
    }
    return false;
  });
  return windows;
}

}  // namespace

std::vector<Window> timeline_open_windows(const Timeline& timeline, Instant start, Instant end) {
  return merged_pieces(timeline, start, end, [](int32_t capacity) { return capacity >= 1; });
}

std::vector<Window> timeline_unavailable_windows(const Timeline& timeline, Instant start,
                                                 Instant end) {
  return merged_pieces(timeline, start, end, [](int32_t capacity) { return capacity <= 0; });
}

std::vector<Window> timeline_capacity_windows(const Timeline& timeline, Instant start, Instant end,
                                              int32_t minimum) {
  require_positive_capacity(minimum);
  return merged_pieces(timeline, start, end,
                       [minimum](int32_t capacity) { return capacity >= minimum; });
}

Duration timeline_working_duration(const Timeline& timeline, Instant start, Instant end) {
  Duration total;
  for_each_piece(timeline, start, end, [&](const Window& piece, int32_t capacity) {
    if (capacity > 0) total = total + length(piece);
    return false;
  });
  return total;
}

std::optional<Window> timeline_find_first_slot(const Timeline& timeline, Instant start,
                                               Duration duration, int32_t minimum,
                                               std::optional<Instant> search_until) {
  if (is_negative(duration)) fail(FailureKind::value, messages::kNegativeDuration);
  const Instant range_end = search_until.value_or(timeline.window.end);
  // A minimum of 0 or less lets every segment qualify, so the whole range is one run.
  std::optional<Window> slot;
  std::optional<Instant> run_start;
  Instant run_end;
  for_each_piece(timeline, start, range_end, [&](const Window& piece, int32_t capacity) {
    if (capacity < minimum) {
      run_start.reset();
      return false;
    }
    if (!run_start || run_end != piece.start) run_start = piece.start;
    run_end = piece.end;
    if (piece.end - *run_start < duration) return false;
    slot = Window{*run_start, *run_start + duration};
    return true;
  });
  return slot;
}

}  // namespace marvek
