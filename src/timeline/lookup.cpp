#include "timeline/lookup.h"

#include <algorithm>
#include <bit>

namespace marvek {

TimelineLookup build_lookup(const SegmentList& segments) {
  std::vector<int64_t> end_seconds;
  end_seconds.reserve(segments.size());
  for (const Segment& segment : segments) end_seconds.push_back(segment.window.end.seconds);
  return {BucketedValues(std::move(end_seconds))};
}

size_t first_ending_after(const TimelineLookup& lookup, const SegmentList& segments, Instant t) {
  // Segments put together without make_timeline have no lookup arrays: bisect them directly.
  if (lookup.end_seconds.size() != segments.size()) [[unlikely]] {
    return static_cast<size_t>(
        std::partition_point(segments.begin(), segments.end(),
                             [t](const Segment& segment) { return segment.window.end <= t; }) -
        segments.begin());
  }
  // The first segment ending in t's second or later; segments ending later within that second
  // come right after it.
  size_t position = lookup.end_seconds.first_at_or_above(t.seconds);
  if (position < segments.size() && lookup.end_seconds.values()[position] == t.seconds)
      [[unlikely]] {
    // Boundaries inside t's second: those ending at or before t belong to earlier segments.
    const auto found = std::partition_point(
        segments.begin() + static_cast<std::ptrdiff_t>(position), segments.end(),
        [t](const Segment& segment) { return segment.window.end <= t; });
    position = static_cast<size_t>(found - segments.begin());
  }
  return position;
}

}  // namespace marvek
