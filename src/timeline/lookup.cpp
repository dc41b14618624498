#include "timeline/lookup.h"

#include <algorithm>
#include <bit>

namespace marvek {

TimelineLookup build_lookup(const SegmentList& segments, const Window& window) {
  TimelineLookup lookup;
  lookup.end_seconds.reserve(segments.size());
  for (const Segment& segment : segments) lookup.end_seconds.push_back(segment.window.end.seconds);
  if (segments.empty()) return lookup;

  // The narrowest power-of-two width that covers the window in at most about 2 x segments
  // buckets.
  lookup.origin = window.start.seconds;
  const auto span = static_cast<uint64_t>(window.end.seconds - window.start.seconds) + 1;
  const uint64_t target = std::bit_ceil(static_cast<uint64_t>(segments.size()));
  while ((span >> lookup.shift) > target) ++lookup.shift;
  const size_t buckets = static_cast<size_t>((span - 1) >> lookup.shift) + 1;

  lookup.bucket_first.resize(buckets + 1);
  size_t position = 0;
  for (size_t bucket = 0; bucket <= buckets; ++bucket) {
    const int64_t bucket_start = lookup.origin + static_cast<int64_t>(bucket << lookup.shift);
    while (position < segments.size() && lookup.end_seconds[position] < bucket_start) ++position;
    lookup.bucket_first[bucket] = static_cast<uint32_t>(position);
  }
  return lookup;
}

size_t first_ending_after(const TimelineLookup& lookup, const SegmentList& segments, Instant t) {
  // Segments put together without make_timeline have no lookup arrays: bisect them directly.
  if (lookup.end_seconds.size() != segments.size() || lookup.bucket_first.empty()) [[unlikely]] {
    return static_cast<size_t>(
        std::partition_point(segments.begin(), segments.end(),
                             [t](const Segment& segment) { return segment.window.end <= t; }) -
        segments.begin());
  }
  const auto bucket =
      static_cast<size_t>(static_cast<uint64_t>(t.seconds - lookup.origin) >> lookup.shift);
  const size_t low = lookup.bucket_first[bucket];
  const size_t high = lookup.bucket_first[bucket + 1];
  // Segments from `low` on end in t's bucket or later; from `high` on, after t's second.
  size_t position = low + first_at_or_above(lookup.end_seconds.data() + low, high - low, t.seconds);
  if (position < segments.size() && lookup.end_seconds[position] == t.seconds) [[unlikely]] {
    // Boundaries inside t's second: those ending at or before t belong to earlier segments.
    const auto found = std::partition_point(
        segments.begin() + static_cast<std::ptrdiff_t>(position), segments.end(),
        [t](const Segment& segment) { return segment.window.end <= t; });
    position = static_cast<size_t>(found - segments.begin());
  }
  return position;
}

}  // namespace marvek
