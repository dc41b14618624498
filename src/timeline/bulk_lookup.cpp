#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "timeline/timeline.h"

namespace marvek {

namespace {

// An instant as one ordered number: seconds * 10^9 + nanoseconds fits easily in 128 bits, so a
// comparison is two machine compares without branches.
__int128 key_of(Instant t) {
  return static_cast<__int128>(t.seconds) * kNanosPerSecond + t.nanos;
}

// Position of the first key above `key` (keys ascending, at least one above it): a fixed
// number of halving steps whose choice the compiler turns into conditional moves.
size_t first_above(const std::vector<__int128>& keys, __int128 key) {
  const __int128* first = keys.data();
  size_t length = keys.size();
  while (length > 1) {
    const size_t half = length / 2;
    first += first[half - 1] <= key ? half : 0;
    length -= half;
  }
  return static_cast<size_t>(first - keys.data()) + (*first <= key ? 1 : 0);
}

}  // namespace

std::vector<int32_t> timeline_capacities_at(const Timeline& timeline,
                                            const std::vector<Instant>& instants) {
  std::vector<__int128> ends;
  ends.reserve(timeline.segments.size());
  for (const Segment& segment : timeline.segments) ends.push_back(key_of(segment.window.end));

  std::vector<int32_t> capacities;
  capacities.reserve(instants.size());
  for (const Instant t : instants) {
    // Inside the window some segment ends after t, since the last one ends at the window end.
    if (!contains(timeline.window, t)) fail(FailureKind::value, messages::kTimestampOutside);
    capacities.push_back(timeline.segments[first_above(ends, key_of(t))].capacity);
  }
  return capacities;
}

}  // namespace marvek
