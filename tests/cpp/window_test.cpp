/*
 * Checks the basic operations on half-open windows: construction, emptiness, length, containment,
 * overlap and intersection. The tables concentrate on shared edges, empty windows and differences
 * of one nanosecond.
 */
#include "time/window.h"

#include <gtest/gtest.h>

#include <optional>

#include "base/failure.h"

namespace marvek {
namespace {

// Hours (and nanoseconds) of 2024-03-04.
Instant h(unsigned hour, uint32_t nanos = 0) {
  return make_instant(date_from_civil(2024, 3, 4), make_time_of_day(hour, 0, 0, nanos));
}

TEST(Window, MakeWindowAcceptsEqualEndsAndRefusesReversed) {
  EXPECT_EQ(make_window(h(8), h(8)), (Window{h(8), h(8)}));
  try {
    // The start is a single nanosecond after the end, the smallest reversal there is.
    make_window(h(8, 1), h(8));
    ADD_FAILURE();
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::value);
    EXPECT_EQ(failure.message(), "End must be greater than or equal to start.");
  }
}

TEST(Window, EmptyAndLength) {
  EXPECT_TRUE(is_empty(Window{h(8), h(8)}));
  EXPECT_FALSE(is_empty(Window{h(8), h(8, 1)}));
  EXPECT_EQ(length(Window{h(8), h(8)}), Duration{});
  EXPECT_EQ(length(Window{h(8), h(12, 250)}), (Duration{4 * 3600, 250}));
}

struct ContainsCase {
  Window window;
  Instant instant;
  bool expected;
};

TEST(Window, ContainsIsHalfOpen) {
  // The start is inside and the end is outside, so a window with equal ends contains nothing, not
  // even its start.
  const ContainsCase cases[] = {
      {{h(8), h(12)}, h(8), true},
      {{h(8), h(12)}, h(12), false},
      {{h(8), h(12)}, h(11, 999'999'999), true},
      {{h(8), h(12)}, h(7, 999'999'999), false},
      {{h(8), h(8)}, h(8), false},
  };
  for (const ContainsCase& c : cases) EXPECT_EQ(contains(c.window, c.instant), c.expected);
}

struct PairCase {
  Window a;
  Window b;
  bool overlaps;
  std::optional<Window> intersection;
};

TEST(Window, OverlapsAndIntersect) {
  // Overlap compares each start with the other end. An empty window at 10:00 therefore overlaps
  // 08:00-12:00, since 10 < 12 and 8 < 10, but the common part 10:00-10:00 is empty and is
  // reported as no intersection.
  const PairCase cases[] = {
      {{h(8), h(12)}, {h(12), h(16)}, false, std::nullopt},  // touching
      {{h(8), h(12)}, {h(11), h(16)}, true, Window{h(11), h(12)}},
      {{h(8), h(12)}, {h(9), h(10)}, true, Window{h(9), h(10)}},
      {{h(8), h(12)}, {h(8), h(12)}, true, Window{h(8), h(12)}},
      {{h(8), h(12)}, {h(13), h(16)}, false, std::nullopt},
      {{h(10), h(10)}, {h(8), h(12)}, true, std::nullopt},   // empty, strictly inside
      {{h(8), h(8)}, {h(8), h(12)}, false, std::nullopt},    // empty, on the start
      {{h(12), h(12)}, {h(8), h(12)}, false, std::nullopt},  // empty, on the end
      {{h(10), h(10)}, {h(10), h(10)}, false, std::nullopt},
      {{h(8), h(12, 1)}, {h(12), h(16)}, true, Window{h(12), h(12, 1)}},
  };
  for (const PairCase& c : cases) {
    // Both orders are asked because neither result may depend on which window comes first.
    EXPECT_EQ(overlaps(c.a, c.b), c.overlaps);
    EXPECT_EQ(overlaps(c.b, c.a), c.overlaps);
    EXPECT_EQ(intersect(c.a, c.b), c.intersection);
    EXPECT_EQ(intersect(c.b, c.a), c.intersection);
  }
}

}  // namespace
}  // namespace marvek
