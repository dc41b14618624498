#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "timeline/timeline.h"

namespace marvek {

// Every instant is checked against the window before any is looked up, so the first one outside
// fails the call whatever comes after it; the lookups then run without a check between them.
std::vector<int32_t> timeline_capacities_at(const Timeline& timeline,
                                            const std::vector<Instant>& instants) {
  for (const Instant t : instants) {
    if (!contains(timeline.window, t)) [[unlikely]]
      fail(FailureKind::value, messages::kTimestampOutside);
  }
  std::vector<int32_t> capacities(instants.size());
  const SegmentList& segments = timeline.segments;
  for (size_t i = 0; i < instants.size(); ++i) {
    capacities[i] = segments[first_ending_after(timeline.lookup, segments, instants[i])].capacity;
  }
  return capacities;
}

}  // namespace marvek
