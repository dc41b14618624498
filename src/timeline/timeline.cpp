#include "timeline/timeline.h"

#include <algorithm>
#include <utility>

#include "base/failure.h"
#include "base/messages.h"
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
  Calendar copy = calendar;
  SegmentList segments = compile_segments(copy, start, end);
  return make_timeline(std::move(copy), {start, end}, std::move(segments));
}

Timeline make_timeline(Calendar calendar, Window window, SegmentList segments) {
  return {std::move(calendar), std::move(segments), window};
}

size_t locate_segment(const Timeline& timeline, Instant t) {
  if (!contains(timeline.window, t)) fail(FailureKind::value, messages::kTimestampOutside);
  const size_t position = first_segment_ending_after(timeline.segments, t);
  // A gap-free list always holds t; the check guards against a list that is not.
  if (position == timeline.segments.size() || t < timeline.segments[position].window.start) {
    fail(FailureKind::value, messages::kTimestampOutside);
  }
  return position;
}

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
    if (is_empty(piece)) continue;
    const int32_t capacity = segments[i].capacity;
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
