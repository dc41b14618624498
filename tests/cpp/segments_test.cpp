/*
 * Checks how a calendar is compiled into a list of segments, each a window with one capacity. A
 * table of hand-written cases pins down the precedence between rules, windows, entries, overrides
 * and composites, and smaller tests cover the helpers that normalize windows and expand weekly
 * rules. The last part runs generated calendars through compile_segments and compares the outcome
 * with a brute-force reference and with compilation in two halves. In the fixtures' at(day, hour),
 * day 0 is a Monday, and closed time appears in the results as capacity 0 and not as a gap.
 */
#include "engine/segments.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "base/messages.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();

// Base calendar for many cases: a single Monday rule, so a test that adds one thing shows the
// effect of that thing alone.
Calendar open_monday_8_to_17(int32_t default_capacity = 1) {
  Calendar calendar;
  calendar.default_capacity = default_capacity;
  calendar.open_rules = {rule(kMon, 8, 0, 17, 0)};
  return calendar;
}

Calendar with_overrides(std::vector<CapacityWindow> overrides) {
  Calendar calendar = open_monday_8_to_17();
  calendar.capacity_overrides = std::move(overrides);
  return calendar;
}

// One row of the table. The calendar is held as a function, so it is built when the test runs and
// not while the static table is being initialized. The name becomes part of the test's name, so it
// must be unique and made of letters, digits or underscores.
struct CompileCase {
  const char* name;
  std::function<Calendar()> calendar;
  Window range;
  SegmentList expected;
};

// The range is Monday 00:00 to Tuesday 00:00 unless a case says otherwise.
const Window kMondayRange{at(0, 0), at(1, 0)};

// Expected lists cover their range from end to end, and neighbours with equal capacity must
// already be merged, because the comparison is exact.
const CompileCase kCompileCases[] = {
    {"OpenRule", [] { return open_monday_8_to_17(); }, kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 17), 1),
      segment(at(0, 17), at(1, 0), 0)}},
    {"NoRules", [] { return Calendar{}; }, kMondayRange, {segment(at(0, 0), at(1, 0), 0)}},
    {"DefaultCapacityZero", [] { return open_monday_8_to_17(0); }, kMondayRange,
     {segment(at(0, 0), at(1, 0), 0)}},
    {"OvernightRuleFromSundayReachesMonday",
     [] {
       // The end, 06:00, is earlier than the start, so the rule runs into the next day. It begins
       // before the range does, and its last six hours must still appear on Monday.
       Calendar c;
       c.open_rules = {rule(kSun, 22, 0, 6, 0)};
       return c;
     },
     kMondayRange, {segment(at(0, 0), at(0, 6), 1), segment(at(0, 6), at(1, 0), 0)}},
    {"RuleEndingAtMidnightStopsThere",
     [] {
       // An end of 00:00 means the midnight that follows, giving six open hours from Friday 18:00.
       // The range runs on through the weekend to show that nothing spills past that midnight.
       Calendar c;
       c.open_rules = {rule(kFri, 18, 0, 0, 0)};
       return c;
     },
     {at(4, 0), at(7, 0)},
     {segment(at(4, 0), at(4, 18), 0), segment(at(4, 18), at(5, 0), 1),
      segment(at(5, 0), at(7, 0), 0)}},
    {"OverlappingRulesMerge",
     [] {
       Calendar c;
       // Open time is a union: 10:00 to 12:00 is covered by both rules, yet the capacity there
       // stays 1 and does not add up to 2.
       c.open_rules = {rule(kMon, 8, 0, 12, 0), rule(kMon, 10, 0, 16, 0)};
       return c;
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 16), 1),
      segment(at(0, 16), at(1, 0), 0)}},
    {"OpenWindowTouchingRuleMerges",
     [] {
       Calendar c;
       c.open_rules = {rule(kMon, 12, 0, 14, 0)};
       // The window ends at the instant the rule starts. Touching counts as joined, so a single
       // segment from 10:00 to 14:00 is expected.
       c.open_windows = {{at(0, 10), at(0, 12)}};
       return c;
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 10), 0), segment(at(0, 10), at(0, 14), 1),
      segment(at(0, 14), at(1, 0), 0)}},
    {"BreakRuleCutsOpenWindow",
     [] {
       Calendar c;
       // Breaks apply to one-off open windows as well as to weekly rules: 10:00 to 14:00 loses its
       // hour from 12:00 and falls into two pieces.
       c.break_rules = {rule(kMon, 12, 0, 13, 0)};
       c.open_windows = {{at(0, 10), at(0, 14)}};
       return c;
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 10), 0), segment(at(0, 10), at(0, 12), 1),
      segment(at(0, 12), at(0, 13), 0), segment(at(0, 13), at(0, 14), 1),
      segment(at(0, 14), at(1, 0), 0)}},
    {"ClosedWindowOverWholeDay",
     [] {
       Calendar c = open_monday_8_to_17();
       c.closed_windows = {{at(0, 0), at(1, 0)}};
       return c;
     },
     kMondayRange, {segment(at(0, 0), at(1, 0), 0)}},
    {"ClosedEntryCutsOpenEntry",
     [] {
       Calendar c;
       // Closing wins over opening where the entries overlap, so of 09:00 to 11:00 only the first
       // hour stays open. The rest of the closed entry lies in time that was closed anyway and
       // merges with it.
       c.entries = {entry("open", kOpenEntry, {at(0, 9), at(0, 11)}),
                    entry("closed", kClosedEntry, {at(0, 10), at(0, 12)})};
       return c;
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 9), 0), segment(at(0, 9), at(0, 10), 1),
      segment(at(0, 10), at(1, 0), 0)}},
    {"LaterOverrideWins",
     [] { return with_overrides({{{at(0, 9), at(0, 11)}, 5}, {{at(0, 10), at(0, 12)}, 2}}); },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 9), 1),
      segment(at(0, 9), at(0, 10), 5), segment(at(0, 10), at(0, 12), 2),
      segment(at(0, 12), at(0, 17), 1), segment(at(0, 17), at(1, 0), 0)}},
    {"LaterOverrideWinsOtherOrder",
     [] { return with_overrides({{{at(0, 10), at(0, 12)}, 2}, {{at(0, 9), at(0, 11)}, 5}}); },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 9), 1),
      segment(at(0, 9), at(0, 11), 5), segment(at(0, 11), at(0, 12), 2),
      segment(at(0, 12), at(0, 17), 1), segment(at(0, 17), at(1, 0), 0)}},
    {"CapacityEntryBeatsLaterPlainOverride",
     [] {
       Calendar c = open_monday_8_to_17();
       // Both cover 09:00 to 10:00. Among plain overrides the later one wins, but a capacity entry
       // ranks above them, so the answer is 7 and not 3.
       c.entries = {entry("peak", kCapacityEntry, {at(0, 9), at(0, 10)}, 7)};
       c.capacity_overrides = {{{at(0, 9), at(0, 10)}, 3}};
       return c;
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 9), 1),
      segment(at(0, 9), at(0, 10), 7), segment(at(0, 10), at(0, 17), 1),
      segment(at(0, 17), at(1, 0), 0)}},
    {"OverrideInClosedTimeAndOverrideEqualToDefaultChangeNothing",
     [] { return with_overrides({{{at(0, 18), at(0, 20)}, 4}, {{at(0, 9), at(0, 10)}, 1}}); },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 17), 1),
      segment(at(0, 17), at(1, 0), 0)}},
    {"OverrideOfZeroInsideOpenTime",
     [] { return with_overrides({{{at(0, 10), at(0, 11)}, 0}}); }, kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 10), 1),
      segment(at(0, 10), at(0, 11), 0), segment(at(0, 11), at(0, 17), 1),
      segment(at(0, 17), at(1, 0), 0)}},
    {"OverrideOfZeroMergesWithClosedTime",
     [] { return with_overrides({{{at(0, 16), at(0, 18)}, 0}}); }, kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 16), 1),
      segment(at(0, 16), at(1, 0), 0)}},
    {"EntriesOfUnknownKindTakeNoPart",
     [] {
       Calendar c;
       // The entry carries a capacity of 4 but a kind that is neither open, closed nor capacity;
       // it must neither open time nor raise anything.
       c.entries = {entry("other", 3, {at(0, 9), at(0, 10)}, 4)};
       return c;
     },
     kMondayRange, {segment(at(0, 0), at(1, 0), 0)}},
    {"CompositeTakesSmallestCapacity",
     [] {
       // Where one member is closed its capacity is 0, and the smallest value wins. That leaves
       // only the shared hours, 12:00 to 17:00, with min(3, 2) = 2.
       Calendar a = open_monday_8_to_17(3);
       Calendar b;
       b.default_capacity = 2;
       b.open_rules = {rule(kMon, 12, 0, 20, 0)};
       return composite({a, b});
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 12), 0), segment(at(0, 12), at(0, 17), 2),
      segment(at(0, 17), at(1, 0), 0)}},
    {"CompositeOfLargestCapacities",
     [] {
       // The largest int32_t on both sides: the combined value must come out unchanged, which any
       // adding of the two would overflow.
       Calendar a = open_monday_8_to_17(kLargest);
       return composite({a, a});
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 17), kLargest),
      segment(at(0, 17), at(1, 0), 0)}},
    {"NestedComposite",
     [] {
       // The inner composite gives min(4, 3) = 3, or 1 during the override from 09:00 to 10:00;
       // the outer 5 never lowers it.
       Calendar b = open_monday_8_to_17(4);
       b.capacity_overrides = {{{at(0, 9), at(0, 10)}, 1}};
       return composite({open_monday_8_to_17(5), composite({b, open_monday_8_to_17(3)})});
     },
     kMondayRange,
     {segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 9), 3),
      segment(at(0, 9), at(0, 10), 1), segment(at(0, 10), at(0, 17), 3),
      segment(at(0, 17), at(1, 0), 0)}},
    {"EmptyRange", [] { return open_monday_8_to_17(); }, {at(0, 10), at(0, 10)}, {}},
};

class CompileSegments : public ::testing::TestWithParam<CompileCase> {};

TEST_P(CompileSegments, GivesExpectedSegments) {
  const CompileCase& c = GetParam();
  EXPECT_EQ(compile_segments(c.calendar(), c.range.start, c.range.end), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CompileSegments, ::testing::ValuesIn(kCompileCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CompileSegmentsFailure, EndBeforeStart) {
  // The end is just before the start, the closest range that must fail. Equal ends are allowed and
  // give an empty list, as the EmptyRange case shows.
  expect_failure([] { compile_segments(Calendar{}, at(0, 10), just_before(at(0, 10))); },
                 FailureKind::value, messages::kEndBeforeStart);
}

TEST(NormalizeWindows, DropsEmptySortsAndMergesOverlapsAndTouches) {
  // The empty window at 09:00 is dropped. 08:00 to 10:00 touches 10:00 to 12:00, and the joined
  // window swallows 11:00 to 11:30; likewise 15:00 to 15:30 vanishes inside 14:00 to 16:00.
  const std::vector<Window> windows{{at(0, 14), at(0, 16)},     {at(0, 9), at(0, 9)},
                                    {at(0, 10), at(0, 12)},     {at(0, 8), at(0, 10)},
                                    {at(0, 11), at(0, 11, 30)}, {at(0, 15), at(0, 15, 30)}};
  const std::vector<Window> expected{{at(0, 8), at(0, 12)}, {at(0, 14), at(0, 16)}};
  EXPECT_EQ(normalize_windows(windows), expected);
}

TEST(ExpandWeeklyRules, StartsOnTheDayBeforeAndClipsToTheRange) {
  // The range is Monday 03:00 to Tuesday 00:00. The Sunday rule is found only by starting a day
  // early, and is clipped from 22:00-06:00 to 03:00-06:00. The Tuesday rule starts exactly at the
  // exclusive end and yields nothing.
  const std::vector<WeeklyRule> rules{rule(kMon, 10, 0, 11, 0), rule(kSun, 22, 0, 6, 0),
                                      rule(kTue, 0, 0, 1, 0)};
  const std::vector<Window> expected{{at(0, 3), at(0, 6)}, {at(0, 10), at(0, 11)}};
  EXPECT_EQ(expand_weekly_rules(rules, at(0, 3), at(1, 0)), expected);
}

TEST(AvailableWindows, OpenMinusClosedNormalized) {
  Calendar calendar = monday_with_lunch();
  calendar.open_windows = {{at(0, 17), at(0, 18)}};
  calendar.closed_windows = {{at(0, 8), at(0, 9)}};
  const std::vector<Window> expected{{at(0, 9), at(0, 12)}, {at(0, 13), at(0, 18)}};
  EXPECT_EQ(available_windows(calendar, at(0, 0), at(1, 0)), expected);
}

// ---- Properties over generated calendars ----------------------------------------------------

void expect_well_formed(const SegmentList& segments, const Window& range) {
  // An empty range has no segments; the checks below would need at least one.
  if (range.start == range.end) {
    EXPECT_TRUE(segments.empty());
    return;
  }
  // Has to be an ASSERT, which leaves this helper, since front() and back() on an empty list are
  // undefined.
  ASSERT_FALSE(segments.empty());
  EXPECT_EQ(segments.front().window.start, range.start);
  EXPECT_EQ(segments.back().window.end, range.end);
  for (size_t i = 0; i < segments.size(); ++i) {
    EXPECT_LT(segments[i].window.start, segments[i].window.end);
    EXPECT_GE(segments[i].capacity, 0);
    if (i == 0) continue;
    // Together these two checks make the list canonical: no gaps or overlaps, and no boundary
    // where the capacity stays the same. Exact list comparison elsewhere relies on this.
    EXPECT_EQ(segments[i - 1].window.end, segments[i].window.start);
    EXPECT_NE(segments[i - 1].capacity, segments[i].capacity);
  }
}

TEST(CompileSegmentsProperty, WellFormedAndEqualToBruteForceReference) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    for (int i = 0; i < 4; ++i) {
      const Window range = generate.range();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " range " << i);
      const SegmentList segments = compile_segments(calendar, range.start, range.end);
      expect_well_formed(segments, range);
      // Stops at the first mismatch, with the seed and range index in the trace to repeat it.
      ASSERT_EQ(segments, reference_segments(calendar, range.start, range.end));
    }
  }
}

// Compiling two adjoining ranges gives the same capacities as compiling their union.
TEST(CompileSegmentsProperty, SplittingTheRangeChangesNoCapacity) {
  for (uint32_t seed = 1000; seed < 1100; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    const Window range = generate.range();
    // Halves the whole seconds and drops the fraction: a range of 5 seconds splits after 2. A
    // range under 2 seconds puts the middle at the start, so the first part is empty.
    const Instant middle = range.start + Duration{(range.end - range.start).seconds / 2, 0};
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    SegmentList joined = compile_segments(calendar, range.start, middle);
    for (const Segment& s : compile_segments(calendar, middle, range.end)) {
      // The cut can fall inside a segment. Equal neighbours must be fused here, or the joined list
      // would hold one boundary more than the whole compilation.
      append_piece(joined, s.window, s.capacity);
    }
    EXPECT_EQ(joined, compile_segments(calendar, range.start, range.end));
  }
}

}  // namespace
}  // namespace marvek
