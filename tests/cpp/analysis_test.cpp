/*
 * Checks the analysis of one instant and of one range against hand-written answers for a Monday
 * open from 8 to 17 with a break from 12 to 13. The instant cases sit in a table and run through
 * one parameterized test that compares the answer field by field. The range tests split a whole
 * day into segments and derive the working time from them.
 */
#include "engine/analysis.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

// An empty radius asks for the default one; an empty transition means that none lies inside the
// search window.
struct InstantCase {
  const char* name;
  Instant t;
  std::optional<Duration> radius;
  int32_t capacity;
  std::optional<Window> current;
  std::optional<Instant> previous;
  std::optional<Instant> next;
  std::vector<WindowMatch> matches;
};

// A rule match keeps the rule's whole window, cut neither by the break nor by the radius, and
// carries no capacity.
const WindowMatch kOpenRule{kOpenRuleMatch, {at(0, 8), at(0, 17)}, std::nullopt};
const WindowMatch kBreakRule{kBreakRuleMatch, {at(0, 12), at(0, 13)}, std::nullopt};

// The state match comes first, then the rules. A radius of one hour around 10:00 searches 9 to 11,
// so the current window is cut to that and the changes at 8 and 12 are out of reach.
const InstantCase kInstantCases[] = {
    {"Open",
     at(0, 10),
     std::nullopt,
     2,
     Window{at(0, 8), at(0, 12)},
     at(0, 8),
     at(0, 12),
     {{kAvailable, {at(0, 8), at(0, 12)}, 2}, kOpenRule}},
    {"Break",
     at(0, 12, 30),
     std::nullopt,
     0,
     Window{at(0, 12), at(0, 13)},
     at(0, 12),
     at(0, 13),
     {{kUnavailable, {at(0, 12), at(0, 13)}, 0}, kOpenRule, kBreakRule}},
    {"SmallRadius",
     at(0, 10),
     hours(1),
     2,
     Window{at(0, 9), at(0, 11)},
     std::nullopt,
     std::nullopt,
     {{kAvailable, {at(0, 9), at(0, 11)}, 2}, kOpenRule}},
};

class AnalyzeInstant : public ::testing::TestWithParam<InstantCase> {};

TEST_P(AnalyzeInstant, GathersEverythingAboutTheInstant) {
  const InstantCase& c = GetParam();
  const InstantAnalysis analysis = analyze_instant(monday_with_lunch(), c.t, c.radius);
  EXPECT_EQ(analysis.instant, c.t);
  EXPECT_EQ(analysis.capacity, c.capacity);
  EXPECT_EQ(analysis.current_window, c.current);
  EXPECT_EQ(analysis.previous_transition, c.previous);
  EXPECT_EQ(analysis.next_transition, c.next);
  EXPECT_EQ(analysis.matches, c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnalyzeInstant, ::testing::ValuesIn(kInstantCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(AnalyzeInstant, RefusesNonPositiveRadius) {
  expect_failure([] { analyze_instant(monday_with_lunch(), at(0, 10), Duration{}); },
                 FailureKind::value, messages::kRadiusNotPositive);
}

TEST(AnalyzeRange, SegmentsAndWorkingDuration) {
  const RangeAnalysis analysis = analyze_range(monday_with_lunch(), at(0, 0), at(1, 0));
  EXPECT_EQ(analysis.window, (Window{at(0, 0), at(1, 0)}));
  const SegmentList expected{segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 12), 2),
                             segment(at(0, 12), at(0, 13), 0), segment(at(0, 13), at(0, 17), 2),
                             segment(at(0, 17), at(1, 0), 0)};
  EXPECT_EQ(analysis.segments, expected);
  EXPECT_EQ(working_duration(analysis.segments), hours(8));
  // Eight hours are 28,800 seconds of 10,000,000 ticks each.
  EXPECT_EQ(to_ticks(working_duration(analysis.segments)), 288'000'000'000);
}

TEST(AnalyzeRange, CapacityDoesNotWeightWorkingDuration) {
  Calendar calendar = monday_with_lunch();
  // The override splits the afternoon into 13-14, 14-15 and 15-17, and the open time stays 4 + 1 +
  // 1 + 2 = 8 hours.
  calendar.capacity_overrides = {{{at(0, 14), at(0, 15)}, 5}};
  EXPECT_EQ(working_duration(analyze_range(calendar, at(0, 0), at(1, 0)).segments), hours(8));
}

// Equal ends are a valid question with no segments; only reversed ends fail.
TEST(AnalyzeRange, EmptyAndReversed) {
  const RangeAnalysis empty = analyze_range(monday_with_lunch(), at(0, 9), at(0, 9));
  EXPECT_EQ(empty.window, (Window{at(0, 9), at(0, 9)}));
  EXPECT_TRUE(empty.segments.empty());
  EXPECT_EQ(working_duration(empty.segments), Duration{});
  expect_failure([] { analyze_range(monday_with_lunch(), at(1, 0), at(0, 0)); }, FailureKind::value,
                 messages::kEndBeforeStart);
}

}  // namespace
}  // namespace marvek
