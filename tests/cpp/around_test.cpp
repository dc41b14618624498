/*
 * Checks the searches around an instant: the previous, next and nearest change of capacity, and
 * the stretch of one state that holds the instant. They look only inside a search window reaching
 * one radius to both sides, whose own ends do not count as changes. Fixed cases cover ties, edges
 * and refused radii; a property test then compares the three transition searches with segments
 * compiled over the same window.
 */
#include "engine/around.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

using TransitionQuestion = std::optional<Instant> (*)(const Calendar&, Instant,
                                                      std::optional<Duration>);

// The rule repeats weekly, so the changes near day 0 are at(-7, 17), at(0, 8), at(0, 17) and at(7,
// 8).
Calendar open_monday_8_to_17() {
  Calendar calendar;
  calendar.open_rules = {rule(kMon, 8, 0, 17, 0)};
  return calendar;
}

struct TransitionCase {
  const char* name;
  TransitionQuestion question;
  Instant t;
  std::optional<Duration> radius;
  std::optional<Instant> expected;
};

// At 12:30 both changes are 4 h 30 min away and the earlier one wins; a minute later 17:00 is
// closer. From 16:00 a radius of one hour ends the search window exactly at 17:00, and a change on
// that edge is not reported. The default radius just reaches at(7, 8) from at(0, 17), 6 days and
// 15 hours on.
const TransitionCase kTransitionCases[] = {
    {"NextFromInside", next_transition, at(0, 10), std::nullopt, at(0, 17)},
    {"NextSkipsTheInstantItself", next_transition, at(0, 17), std::nullopt, at(7, 8)},
    {"NextFromBefore", next_transition, at(0, 7), std::nullopt, at(0, 8)},
    {"PreviousFromInside", previous_transition, at(0, 10), std::nullopt, at(0, 8)},
    {"PreviousSkipsTheInstantItself", previous_transition, at(0, 8), std::nullopt, at(-7, 17)},
    {"NearestIsTheInstantAtATransition", nearest_transition, at(0, 8), std::nullopt, at(0, 8)},
    {"NearestTieGoesBack", nearest_transition, at(0, 12, 30), std::nullopt, at(0, 8)},
    {"NearestCloserForward", nearest_transition, at(0, 12, 31), std::nullopt, at(0, 17)},
    {"NextBeyondRadius", next_transition, at(0, 10), hours(1), std::nullopt},
    {"NextWithinRadius", next_transition, at(0, 16, 30), hours(1), at(0, 17)},
    {"NextExactlyOneRadiusAway", next_transition, at(0, 16), hours(1), std::nullopt},
    {"PreviousExactlyOneRadiusAway", previous_transition, at(0, 9), hours(1), std::nullopt},
    {"NearestOnlyBackward", nearest_transition, at(0, 8, 30), hours(1), at(0, 8)},
    {"NearestNone", nearest_transition, at(0, 10), hours(1), std::nullopt},
};

class Transitions : public ::testing::TestWithParam<TransitionCase> {};

TEST_P(Transitions, AreFoundInsideTheSearchWindow) {
  const TransitionCase& c = GetParam();
  EXPECT_EQ(c.question(open_monday_8_to_17(), c.t, c.radius), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Transitions, ::testing::ValuesIn(kTransitionCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Transitions, NoneWithoutRules) {
  for (const TransitionQuestion question :
       {next_transition, previous_transition, nearest_transition}) {
    EXPECT_EQ(question(Calendar{}, at(0, 10), std::nullopt), std::nullopt);
  }
}

TEST(Transitions, ChangeBetweenCapacitiesCounts) {
  Calendar calendar = open_monday_8_to_17();
  // The calendar is open on both sides of 10:00, so comparing only open with closed would miss
  // this change.
  calendar.capacity_overrides = {{{at(0, 10), at(0, 12)}, 2}};
  EXPECT_EQ(next_transition(calendar, at(0, 9), std::nullopt), at(0, 10));
  EXPECT_EQ(find_current_segment(calendar, at(0, 11), std::nullopt, true),
            (Window{at(0, 10), at(0, 12)}));
}

TEST(Transitions, RulesMeetingAtMidnightLeaveNoTransition) {
  Calendar calendar;
  // An end of 0:00 means the midnight that closes the day. Both rules give the same capacity
  // there, so the two stretches join into one from Sunday 12:00 to Monday 12:00.
  calendar.open_rules = {rule(kSun, 12, 0, 0, 0), rule(kMon, 0, 0, 12, 0)};
  EXPECT_EQ(next_transition(calendar, at(-1, 18), std::nullopt), at(0, 12));
  EXPECT_EQ(find_current_segment(calendar, at(-1, 18), std::nullopt, true),
            (Window{at(-1, 12), at(0, 12)}));
}

// The last argument names the wanted state, true for open and false for unavailable; when the
// instant is in the other state there is no answer.
TEST(FindCurrentSegment, OpenAndUnavailable) {
  const Calendar calendar = open_monday_8_to_17();
  EXPECT_EQ(find_current_segment(calendar, at(0, 10), std::nullopt, true),
            (Window{at(0, 8), at(0, 17)}));
  EXPECT_EQ(find_current_segment(calendar, at(0, 10), std::nullopt, false), std::nullopt);
  EXPECT_EQ(find_current_segment(calendar, at(0, 18), std::nullopt, true), std::nullopt);
  EXPECT_EQ(find_current_segment(calendar, at(0, 18), std::nullopt, false),
            (Window{at(0, 17), at(7, 8)}));
}

// A calendar without rules has no changes, so the unavailable stretch runs to both ends of the
// search window.
TEST(FindCurrentSegment, CutAtTheSearchWindowEnds) {
  const Instant t = at(0, 10);
  EXPECT_EQ(find_current_segment(Calendar{}, t, std::nullopt, false),
            (Window{t - days(7), t + days(7)}));
  EXPECT_EQ(find_current_segment(Calendar{}, t, microseconds(1), false),
            (Window{t - microseconds(1), t + microseconds(1)}));
  EXPECT_EQ(find_current_segment(Calendar{}, t, std::nullopt, true), std::nullopt);
}

TEST(SearchWindow, DefaultRadiusIsSevenDays) {
  EXPECT_EQ(search_window(at(0, 10), std::nullopt), (Window{at(-7, 10), at(7, 10)}));
}

TEST(SearchWindow, RefusesRadiusThatIsNotPositive) {
  // The last radius pairs a negative first part with a positive second part and still counts as
  // below zero.
  for (const Duration radius : {Duration{}, microseconds(-1), Duration{-1, 500'000'000}}) {
    expect_failure([radius] { search_window(at(0, 10), radius); }, FailureKind::value,
                   messages::kRadiusNotPositive);
    expect_failure([radius] { next_transition(Calendar{}, at(0, 10), radius); }, FailureKind::value,
                   messages::kRadiusNotPositive);
  }
}

TEST(SearchWindow, RefusesWindowOutsideTheSupportedInstants) {
  // The window would end six days past the last supported instant; that must fail instead of
  // wrapping or being cut.
  expect_failure([] { search_window(kMaxInstant - days(1), days(7)); }, FailureKind::value,
                 messages::kSearchWindowRange);
  expect_failure([] { search_window(kMinInstant + days(1), days(7)); }, FailureKind::value,
                 messages::kSearchWindowRange);
  expect_failure([] { nearest_transition(Calendar{}, at(0, 0), kMaxDuration); }, FailureKind::value,
                 messages::kSearchWindowRange);
}

// Over generated calendars, every answer agrees with one compiled list of the search window.
TEST(TransitionsProperty, AgreeWithTheSegmentsOfTheSearchWindow) {
  for (uint32_t seed = 0; seed < 100; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    const Instant t = generate.instant();
    // The added hour keeps a draw of 0 from giving a radius that is refused.
    const Duration radius = hours(1 + generate.below(72));
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const SegmentList segments = reference_segments(calendar, t - radius, t + radius);
    std::optional<Instant> previous, next;
    // Starts at 1 because the first segment begins on the search window's edge, which is no
    // transition.
    for (size_t i = 1; i < segments.size(); ++i) {
      const Instant boundary = segments[i].window.start;
      // Overwriting leaves the latest boundary before t, while the test of next below keeps the
      // earliest one after it.
      if (boundary < t) previous = boundary;
      if (boundary > t && !next) next = boundary;
    }
    EXPECT_EQ(previous_transition(calendar, t, radius), previous);
    EXPECT_EQ(next_transition(calendar, t, radius), next);
    const bool at_boundary = std::any_of(segments.begin() + 1, segments.end(),
                                         [t](const Segment& s) { return s.window.start == t; });
    std::optional<Instant> nearest = previous ? previous : next;
    // The strict comparison leaves a tie with the previous transition.
    if (previous && next && *next - t < t - *previous) nearest = next;
    // A change exactly at t is at distance zero and beats both neighbours, though neither previous
    // nor next may report it.
    if (at_boundary) nearest = t;
    EXPECT_EQ(nearest_transition(calendar, t, radius), nearest);
  }
}

}  // namespace
}  // namespace marvek
