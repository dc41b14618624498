// The timeline's questions, answered from its stored segments. Unlike the calendar's versions,
// answers stop at the compiled range: its edges are never transitions, ranges reaching past
// them fail, and only an analysis asked for matches evaluates the calendar copy.
#include <optional>

#include "base/failure.h"
#include "base/messages.h"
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

InstantAnalysis timeline_analyze_instant(const Timeline& timeline, Instant t,
                                         bool include_matches) {
  const SegmentList& segments = timeline.segments;
  const size_t position = locate_segment(timeline, t);
  const Segment& segment = segments[position];

  // The window's edges are the first segment's start and the last one's end: no transitions.
  const std::optional<Instant> previous = previous_transition_before(segments, position, t);
  std::optional<Instant> next;
  if (position + 1 < segments.size()) next = segment.window.end;

  std::vector<WindowMatch> matches;
  if (include_matches) matches = windows_at(timeline.calendar, t, std::nullopt);
  return {t, segment.capacity, segment.window, previous, next, std::move(matches)};
}

RangeAnalysis timeline_analyze_range(const Timeline& timeline, Instant start, Instant end) {
  return {{start, end}, slice_segments(timeline, start, end)};
}

std::vector<Window> timeline_open_windows(const Timeline& timeline, Instant start, Instant end) {
  return working_windows(slice_segments(timeline, start, end), 1);
}

std::vector<Window> timeline_unavailable_windows(const Timeline& timeline, Instant start,
                                                 Instant end) {
  std::vector<Window> unavailable;
  for (const Segment& segment : slice_segments(timeline, start, end)) {
    if (segment.capacity <= 0) unavailable.push_back(segment.window);
  }
  return normalize_windows(std::move(unavailable));
}

std::vector<Window> timeline_capacity_windows(const Timeline& timeline, Instant start, Instant end,
                                              int32_t minimum) {
  require_positive_capacity(minimum);
  return working_windows(slice_segments(timeline, start, end), minimum);
}

Duration timeline_working_duration(const Timeline& timeline, Instant start, Instant end) {
  return working_duration(slice_segments(timeline, start, end));
}

std::optional<Window> timeline_find_first_slot(const Timeline& timeline, Instant start,
                                               Duration duration, int32_t minimum,
                                               std::optional<Instant> search_until) {
  if (is_negative(duration)) fail(FailureKind::value, messages::kNegativeDuration);
  const Instant range_end = search_until.value_or(timeline.window.end);
  // A minimum of 0 or less lets every segment qualify, so the whole range is one window.
  for (const Window& window :
       working_windows(slice_segments(timeline, start, range_end), minimum)) {
    if (length(window) >= duration) return Window{window.start, window.start + duration};
  }
  return std::nullopt;
}

}  // namespace marvek
