#include "engine/composite_segments.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "calendar/composite.h"
#include "engine/segments.h"

namespace marvek {
namespace {

// The smallest of a fixed number of values, kept current in O(log n) per change.
class MinimumTree {
 public:
  explicit MinimumTree(size_t size)
      : leaves_(std::bit_ceil(std::max<size_t>(size, 1))),
        nodes_(2 * leaves_, std::numeric_limits<int32_t>::max()) {}

  void set(size_t index, int32_t value) {
    size_t node = leaves_ + index;
    nodes_[node] = value;
    for (node /= 2; node >= 1; node /= 2) {
      nodes_[node] = std::min(nodes_[2 * node], nodes_[2 * node + 1]);
    }
  }

  int32_t minimum() const { return nodes_[1]; }

 private:
  size_t leaves_;
  std::vector<int32_t> nodes_;
};

struct CapacityChange {
  Instant at;
  uint32_t component = 0;
  int32_t capacity = 0;
};

}  // namespace

// Nesting does not change the smallest capacity, so a composite compiles as the flat intersection
// of the plain calendars it reaches, however deep. Every leaf's list covers the whole range, so
// each segment start is the instant where that leaf's capacity changes; the changes of all leaves
// are swept in time order.
SegmentList compile_composite_segments(const Calendar& calendar, const Window& range) {
  const std::vector<const Calendar*> leaves = leaf_calendars(calendar);
  std::vector<CapacityChange> changes;
  for (uint32_t i = 0; i < leaves.size(); ++i) {
    for (const Segment& segment : compile_segments(*leaves[i], range.start, range.end)) {
      changes.push_back({segment.window.start, i, segment.capacity});
    }
  }
  std::sort(changes.begin(), changes.end(),
            [](const CapacityChange& a, const CapacityChange& b) { return a.at < b.at; });

  MinimumTree capacities(leaves.size());
  SegmentList segments;
  size_t i = 0;
  while (i < changes.size()) {
    const Instant t = changes[i].at;
    for (; i < changes.size() && changes[i].at == t; ++i) {
      capacities.set(changes[i].component, changes[i].capacity);
    }
    const Instant u = i < changes.size() ? changes[i].at : range.end;
    append_piece(segments, {t, u}, capacities.minimum());
  }
  return segments;
}

}  // namespace marvek
