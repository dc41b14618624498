/*
 * Compiles calendars into timelines and answers queries on their segments. Both compile functions
 * go through make_timeline, which pairs the segments with their lookup. Finding a single instant
 * uses that lookup, while range queries bisect the segment list directly. All the bisections rely
 * on the segments being in time order.
 */
#include "timeline/timeline.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/index.h"
#include "engine/segments.h"

namespace marvek {

namespace {

// Position of the first segment that ends after t (the list's size when none does). A segment
// ending exactly at t is passed over, so a boundary goes to the segment that starts there.
size_t first_segment_ending_after(const SegmentList& segments, Instant t) {
  const auto found =
      std::partition_point(segments.begin(), segments.end(),
                           [t](const Segment& segment) { return segment.window.end <= t; });
  return static_cast<size_t>(found - segments.begin());
}

}  // namespace

Timeline compile_timeline(const Calendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  // The source keeps the index for its next compilation; the copy shares it.
  build_indexes(calendar);
  Calendar copy = calendar;
  SegmentList segments = compile_segments(copy, start, end);
  // The calendar is moved only now because compile_segments has just read from it.
  return make_timeline(std::move(copy), {start, end}, std::move(segments));
}

Timeline make_timeline(Calendar calendar, Window window, SegmentList segments) {
  // Must run before the return statement moves segments away, and the lookup must describe exactly
  // this list.
  TimelineLookup lookup = build_lookup(segments);
  return {std::move(calendar), std::move(segments), window, std::move(lookup)};
}

SharedTimeline compile_shared_timeline(const SharedCalendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  SegmentList segments = compile_segments(calendar, start, end);
  // The compiled timeline holds an empty calendar; the real one is kept beside it as a
  // SharedCalendar, and whole() puts the two together again.
  return {std::make_shared<const Timeline>(make_timeline({}, {start, end}, std::move(segments))),
          calendar};
}

SharedTimeline::SharedTimeline(std::shared_ptr<const Timeline> compiled, SharedCalendar calendar)
    : compiled(std::move(compiled)),
      calendar(std::move(calendar)),
      matches(std::make_shared<const LazyMatchIndex>()) {}

// Delegates with a null compiled pointer so that the calendar can be moved out first; the body
// then fills the pointer in. The moved-from calendar is reset to an empty one before the timeline
// becomes const.
SharedTimeline::SharedTimeline(Timeline timeline)
    : SharedTimeline(nullptr, std::move(timeline.calendar)) {
  timeline.calendar = Calendar{};
  compiled = std::make_shared<const Timeline>(std::move(timeline));
}

// Copies the calendar and the segments and builds the lookup anew, so the cost grows with the
// number of segments.
Timeline SharedTimeline::whole() const {
  return make_timeline(*calendar, compiled->window, compiled->segments);
}

size_t locate_segment(const Timeline& timeline, Instant t) {
  // Comes first because first_ending_after requires an instant inside the window.
  if (!contains(timeline.window, t)) [[unlikely]]
    fail(FailureKind::value, messages::kTimestampOutside);
  const size_t position = first_ending_after(timeline.lookup, timeline.segments, t);
  // A gap-free list always holds t; the check guards against a list that is not.
  if (position == timeline.segments.size() || t < timeline.segments[position].window.start) {
    fail(FailureKind::value, messages::kTimestampOutside);
  }
  return position;
}

// Returns whole segments, not clipped to the range, as a view into timeline.segments: it is valid
// only while that list lives unchanged.
std::span<const Segment> segments_meeting(const Timeline& timeline, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  if (start < timeline.window.start || timeline.window.end < end) {
    fail(FailureKind::value, messages::kRangeOutside);
  }
  // Without this, an empty range strictly inside a segment would return that segment.
  if (start == end) return {};
  const SegmentList& segments = timeline.segments;
  const size_t first = first_segment_ending_after(segments, start);
  // Starts at first, so the count below cannot go negative. With segments [08:00, 12:00) and
  // [12:00, 17:00), the range 10:00 to 12:00 gives first 0 and last 1: one segment, as the second
  // starts only at the end.
  const auto last =
      std::partition_point(segments.begin() + static_cast<ptrdiff_t>(first), segments.end(),
                           [end](const Segment& s) { return s.window.start < end; });
  return {segments.data() + first, static_cast<size_t>(last - segments.begin()) - first};
}

// Unlike segments_meeting, returns its own list, with the outer segments cut to the range. From
// [08:00, 12:00) and [12:00, 17:00) with capacities 2 and 3, the slice 10:00 to 13:00 is [10:00,
// 12:00) with 2 and [12:00, 13:00) with 3.
SegmentList slice_segments(const Timeline& timeline, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  if (start < timeline.window.start || timeline.window.end < end) {
    fail(FailureKind::value, messages::kRangeOutside);
  }
  SegmentList slice;
  if (start == end) return slice;
  const SegmentList& segments = timeline.segments;
  for (size_t i = first_segment_ending_after(segments, start);
       i < segments.size() && segments[i].window.start < end; ++i) {
    const Window piece{max(segments[i].window.start, start), min(segments[i].window.end, end)};
    // The loop visits only segments that reach into the range, so a piece is empty only if its
    // segment was.
    if (is_empty(piece)) continue;
    const int32_t capacity = segments[i].capacity;
    // Joins pieces only when they touch and have equal capacity; a gap between them is kept.
    if (!slice.empty() && slice.back().capacity == capacity &&
        slice.back().window.end == piece.start) {
      slice.back().window.end = piece.end;
    } else {
      slice.push_back({piece, capacity});
    }
  }
  return slice;
}

}  // namespace marvek
