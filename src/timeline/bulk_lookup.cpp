#include <cstdint>
#include <vector>

#include "base/failure.h"
#include "base/messages.h"
#include "timeline/timeline.h"

namespace marvek {

namespace {

// Every instant is checked before any is looked up, so the first one outside fails the call
// whatever comes after it, and the lookups then run without a check between them.
void require_inside(const Timeline& timeline, const std::vector<Instant>& instants) {
  for (const Instant t : instants) {
    if (!contains(timeline.window, t)) [[unlikely]]
      fail(FailureKind::value, messages::kTimestampOutside);
  }
}

}  // namespace

std::vector<int32_t> timeline_capacities_at(const Timeline& timeline,
                                            const std::vector<Instant>& instants) {
  require_inside(timeline, instants);
  std::vector<int32_t> capacities;
  capacities.reserve(instants.size());
  for (const Instant t : instants) capacities.push_back(capacity_inside(timeline, t));
  return capacities;
}

}  // namespace marvek
