#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "timeline/timeline.h"

namespace marvek {

namespace {

// Position of the first value above `key` in ascending `values` (values.size() when none is):
// a fixed number of halving steps whose choice compiles to a conditional move, so random keys
// cost no branch mispredictions.
size_t first_above(const std::vector<int64_t>& values, int64_t key) {
  if (values.empty()) return 0;
  const int64_t* first = values.data();
  size_t length = values.size();
  while (length > 1) {
    const size_t half = length / 2;
    first += first[half - 1] <= key ? half : 0;
    length -= half;
  }
  return static_cast<size_t>(first - values.data()) + (*first <= key ? 1 : 0);
}

}  // namespace

std::vector<int32_t> timeline_capacities_at(const Timeline& timeline,
                                            const std::vector<Instant>& instants) {
  const SegmentList& segments = timeline.segments;
  std::vector<int64_t> end_seconds;
  end_seconds.reserve(segments.size());
  for (const Segment& segment : segments) end_seconds.push_back(segment.window.end.seconds);

  std::vector<int32_t> capacities;
  capacities.reserve(instants.size());
  for (const Instant t : instants) {
    if (!contains(timeline.window, t)) fail(FailureKind::value, messages::kTimestampOutside);
    // The first segment ending in a later second; segments ending later within t's own second
    // (sub-second boundaries) lie just before it.
    size_t position = first_above(end_seconds, t.seconds);
    while (position > 0 && t < segments[position - 1].window.end) --position;
    capacities.push_back(segments[position].capacity);
  }
  return capacities;
}

}  // namespace marvek
