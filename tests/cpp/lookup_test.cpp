// The timeline's lookup arrays against a plain bisection of the segments: random segment lists
// with boundaries inside one second, long windows with few segments, and the branch-free search
// against std::lower_bound.
#include "timeline/lookup.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "timeline/timeline.h"

namespace marvek {
namespace {

// Counts the segments that end at or before t, which is the index of the segment holding t when
// the segments leave no gaps. Ends are exclusive, so an instant equal to a segment's end belongs
// to the next one. The ends must ascend, and a t at or past the last end gives the size of the
// list.
size_t reference(const SegmentList& segments, Instant t) {
  return static_cast<size_t>(
      std::partition_point(segments.begin(), segments.end(),
                           [t](const Segment& s) { return s.window.end <= t; }) -
      segments.begin());
}

TEST(BucketedValues, AgreesWithLowerBound) {
  std::mt19937_64 random(9);
  // Starts at zero so that an empty list is covered as well.
  for (size_t count = 0; count < 60; ++count) {
    std::vector<int64_t> values(count);
    // The spread can be anything from 1 to 1'000'000'000; a small one packs many equal values
    // together.
    const int64_t spread = 1 + static_cast<int64_t>(random() % 1'000'000'000);
    for (int64_t& v : values) v = static_cast<int64_t>(random() % static_cast<uint64_t>(spread));
    std::sort(values.begin(), values.end());
    const BucketedValues bucketed(values);
    // The number of buckets is bounded by the number of values, not by their spread: five values
    // round up to 8 and allow at most 17 buckets.
    ASSERT_LE(bucketed.bucket_count(), 2 * std::bit_ceil(std::max<size_t>(count, 1)) + 1);
    for (int i = 0; i < 200; ++i) {
      // Values lie in 0 to spread - 1, while keys run from -1 to spread, so some fall below the
      // first value and some above the last.
      const int64_t key = static_cast<int64_t>(random() % static_cast<uint64_t>(spread + 2)) - 1;
      const auto expected =
          static_cast<size_t>(std::lower_bound(values.begin(), values.end(), key) - values.begin());
      ASSERT_EQ(bucketed.first_at_or_above(key), expected) << count << " " << key;
    }
    // Random keys seldom hit a value exactly in a wide spread, so each value is also used as a
    // key. Among equal values the first index is required.
    for (const int64_t v : values) {
      ASSERT_EQ(
          bucketed.first_at_or_above(v),
          static_cast<size_t>(std::lower_bound(values.begin(), values.end(), v) - values.begin()));
    }
  }
}

TEST(FirstAtOrAbove, AgreesWithLowerBound) {
  std::mt19937_64 random(3);
  for (size_t count = 0; count < 40; ++count) {
    std::vector<int64_t> values(count);
    // Up to 39 values from only 50 numbers repeat often, and the keys from -2 to 52 cover each
    // number and both sides beyond.
    for (int64_t& v : values) v = static_cast<int64_t>(random() % 50);
    std::sort(values.begin(), values.end());
    for (int64_t key = -2; key < 53; ++key) {
      const auto expected =
          static_cast<size_t>(std::lower_bound(values.begin(), values.end(), key) - values.begin());
      ASSERT_EQ(first_at_or_above(values.data(), count, key), expected) << count << " " << key;
    }
  }
}

// Gap-free segments from `start`, each lasting a random time from one nanosecond to many days.
SegmentList random_segments(std::mt19937_64& random, Instant start, size_t count) {
  SegmentList segments;
  Instant cursor = start;
  for (size_t i = 0; i < count; ++i) {
    // The four kinds last under a microsecond, under a second, up to two hours, or up to about 34
    // days, so several boundaries can share one second.
    const uint64_t kind = random() % 4;
    const Duration step = kind == 0 ? Duration{0, static_cast<uint32_t>(1 + random() % 999)}
                          : kind == 1
                              ? Duration{0, static_cast<uint32_t>(1 + random() % 999'999'999)}
                          : kind == 2 ? Duration{static_cast<int64_t>(1 + random() % 7200), 0}
                                      : Duration{static_cast<int64_t>(random() % 3'000'000),
                                                 static_cast<uint32_t>(random() % 1000)};
    // Only the last kind can draw a zero length; one nanosecond replaces it, since an empty
    // segment would hold no instant.
    const Instant end = cursor + (step == Duration{} ? Duration{0, 1} : step);
    segments.push_back({{cursor, end}, static_cast<int32_t>(i % 3)});
    cursor = end;
  }
  return segments;
}

TEST(TimelineLookupProperty, AgreesWithBisection) {
  std::mt19937_64 random(5);
  for (int round = 0; round < 300; ++round) {
    const Instant start{static_cast<int64_t>(random() % 4'000'000'000) - 2'000'000'000,
                        static_cast<uint32_t>(random() % 1'000'000'000)};
    const SegmentList segments = random_segments(random, start, 1 + random() % 200);
    const Window window{start, segments.back().window.end};
    const TimelineLookup lookup = build_lookup(segments);
    ASSERT_LE(lookup.end_seconds.bucket_count(), 2 * std::bit_ceil(segments.size()) + 1);
    for (const Segment& s : segments) {
      // The first and last instants of a segment are where an error by one would show, as ends are
      // exclusive.
      for (const Instant t : {s.window.start, s.window.end - Duration{0, 1}}) {
        if (!contains(window, t)) continue;
        ASSERT_EQ(first_ending_after(lookup, segments, t), reference(segments, t));
      }
    }
    // The added one includes the second in which the window ends and keeps the divisor above zero
    // when the whole window lies within one second. Drawn instants can then fall just outside the
    // window, and the check in the loop skips them.
    const int64_t span = window.end.seconds - window.start.seconds + 1;
    for (int i = 0; i < 200; ++i) {
      const Instant t{window.start.seconds + static_cast<int64_t>(random() % span),
                      static_cast<uint32_t>(random() % 1'000'000'000)};
      if (!contains(window, t)) continue;
      ASSERT_EQ(first_ending_after(lookup, segments, t), reference(segments, t));
    }
  }
}

TEST(TimelineLookup, ThousandYearsOfFewSegmentsStaySmall) {
  const Instant start = make_instant(date_from_civil(1500, 1, 1), {});
  const Instant middle = make_instant(date_from_civil(2000, 1, 1), {});
  const Instant end = make_instant(date_from_civil(2500, 1, 1), {});
  const Timeline timeline =
      make_timeline({}, {start, end}, {{{start, middle}, 0}, {{middle, end}, 1}});
  // Two segments over a thousand years need no more than four buckets, so memory follows the
  // segments and not the years.
  EXPECT_LE(timeline.lookup.end_seconds.bucket_count(), 4u);
  EXPECT_EQ(timeline_capacity_at(timeline, start), 0);
  EXPECT_EQ(timeline_capacity_at(timeline, middle - Duration{0, 1}), 0);
  EXPECT_EQ(timeline_capacity_at(timeline, middle), 1);
  EXPECT_EQ(timeline_capacity_at(timeline, end - Duration{0, 1}), 1);
  // The instants are not in time order, and the answers must come back in the order of the
  // questions.
  EXPECT_EQ(timeline_capacities_at(timeline, {end - Duration{0, 1}, start, middle}),
            (std::vector<int32_t>{1, 0, 1}));
}

}  // namespace
}  // namespace marvek
