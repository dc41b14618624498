// The half-open window [start, end) with end >= start; end == start is an empty window.
//
// Example: for w = [08:00, 12:00), contains(w, 08:00) is true and contains(w, 12:00) false;
//          [08:00, 12:00) and [12:00, 16:00) only touch: no overlap, no intersection.
#pragma once

#include <optional>
#include <tuple>
#include <vector>

#include "time/instant.h"

namespace marvek {

struct Window {
  Instant start;
  Instant end;
  friend constexpr bool operator==(const Window&, const Window&) = default;
};

// Fails with ValueError "End must be greater than or equal to start." when end < start.
Window make_window(Instant start, Instant end);

constexpr bool is_empty(const Window& w) {
  return w.end <= w.start;
}
constexpr Duration length(const Window& w) {
  return w.end - w.start;
}
constexpr bool contains(const Window& w, Instant t) {
  return w.start <= t && t < w.end;
}
constexpr bool overlaps(const Window& a, const Window& b) {
  return a.start < b.end && b.start < a.end;
}

// The non-empty common part, or nullopt (disjoint, touching or empty).
constexpr std::optional<Window> intersect(const Window& a, const Window& b) {
  const Instant start = max(a.start, b.start);
  const Instant end = min(a.end, b.end);
  if (start < end) return Window{start, end};
  return std::nullopt;
}

// The order of normalized lists: by start, then by end.
constexpr bool starts_before(const Window& a, const Window& b) {
  return std::tie(a.start, a.end) < std::tie(b.start, b.end);
}

// Drops empty windows, sorts by start then end, merges overlapping and touching windows: the
// result is sorted, non-empty and pairwise apart. The buffer is reused, so moving a vector in and
// assigning the result back costs no allocation.
//
// Example: [10:00, 12:00), [08:00, 10:00), [09:00, 09:00) gives [08:00, 12:00).
std::vector<Window> normalize_windows(std::vector<Window> windows);

}  // namespace marvek
