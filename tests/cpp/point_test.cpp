/*
 * Tests questions about a single instant: the capacity there, whether a window has enough capacity
 * throughout, and which rules, windows, entries and overrides cover it. The global allocation
 * functions are replaced to count heap use, so one test can show that the capacity lookup
 * allocates nothing. Fixed calendars pin edges, precedence and the order of reported matches.
 * Generated calendars then compare the direct lookup with compiled segments and composites with
 * their components.
 */
#include "engine/point.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <limits>
#include <new>

#include "base/messages.h"
#include "engine/segments.h"
#include "engine_fixtures.h"

// Counts heap allocations so that the tests can show capacity_at makes none. Replacing the
// global allocator is program-wide; it only counts and forwards to malloc.
namespace {
// Constant initialization makes the counter ready before other globals allocate. It is atomic
// because allocations can come from several threads at once.
std::atomic<long> heap_allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  // Relaxed order is enough, as the counter orders no other memory.
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  // A request for zero bytes must still return a usable pointer, and malloc(0) may return null, so
  // one byte is requested instead.
  if (void* memory = std::malloc(size == 0 ? 1 : size)) return memory;
  throw std::bad_alloc();
}
// The nothrow form too (std::stable_sort's temporary buffer uses it): every allocation that the
// deletes below free must come from malloc.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  heap_allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}
// The array forms of new and delete call these single-object forms by default, so they need no
// replacements of their own.
void operator delete(void* memory) noexcept {
  std::free(memory);
}
// The size is ignored because free does not need it. Without this form a sized delete could be
// handled by a library version that does not match malloc.
void operator delete(void* memory, std::size_t) noexcept {
  std::free(memory);
}
void operator delete(void* memory, const std::nothrow_t&) noexcept {
  std::free(memory);
}

namespace marvek {
namespace {

using namespace engine_test;

struct CapacityCase {
  const char* name;
  Instant t;
  int32_t expected;
};

// The calendar is open on Monday from 8:00 to 17:00 with capacity 2 and a break from 12:00 to
// 13:00. Starts are inclusive and ends exclusive, so 17:00 is already closed and 13:00 is open
// again.
const CapacityCase kMondayWithLunchCases[] = {
    {"OpenStart", at(0, 8), 2},        {"OpenEndIsExclusive", at(0, 17), 0},
    {"InsideBreak", at(0, 12, 30), 0}, {"LastInstantOfBreak", at(0, 12, 59, 59, 999'999'000), 0},
    {"BreakEnd", at(0, 13), 2},        {"OtherDay", at(1, 10), 0},
};

class CapacityAtMondayWithLunch : public ::testing::TestWithParam<CapacityCase> {};

TEST_P(CapacityAtMondayWithLunch, ReadsTheState) {
  EXPECT_EQ(capacity_at(monday_with_lunch(), GetParam().t), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CapacityAtMondayWithLunch,
                         ::testing::ValuesIn(kMondayWithLunchCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CapacityAt, LatestOverrideWins) {
  Calendar calendar = monday_with_lunch();
  // The two overrides overlap from 9:30 to 10:00. At 9:45 both apply and the later one in the list
  // gives 1; at 9:15 only the first applies and gives 5. The window from 9:00 to 10:00 therefore
  // drops below 5 halfway through.
  calendar.capacity_overrides = {{{at(0, 9), at(0, 10)}, 5}, {{at(0, 9, 30), at(0, 11)}, 1}};
  EXPECT_EQ(capacity_at(calendar, at(0, 9, 45)), 1);
  EXPECT_EQ(capacity_at(calendar, at(0, 9, 15)), 5);
  EXPECT_FALSE(window_has_capacity(calendar, {at(0, 9), at(0, 10)}, 5));
}

TEST(CapacityAt, OvernightRuleFromTheDayBefore) {
  Calendar calendar;
  calendar.default_capacity = 4;
  // The rule belongs to Sunday, day -1, but runs until 6:00 on Monday. A lookup on Monday morning
  // has to consider the previous day's rules as well, and 6:00 itself is already outside.
  calendar.open_rules = {rule(kSun, 22, 0, 6, 0)};
  EXPECT_EQ(capacity_at(calendar, at(0, 5, 59)), 4);
  EXPECT_EQ(capacity_at(calendar, at(0, 6)), 0);
  EXPECT_EQ(capacity_at(calendar, at(-1, 22)), 4);
}

TEST(CapacityAt, CompositeIsSmallestAndLargestValueSurvives) {
  constexpr int32_t kLargest = std::numeric_limits<int32_t>::max();
  Calendar a = monday_with_lunch();
  a.default_capacity = 3;
  Calendar b = monday_with_lunch();
  // Component a has 3 and b keeps the fixture's 2, so the composite gives 2.
  EXPECT_EQ(capacity_at(composite({a, b}), at(0, 9)), 2);
  a.default_capacity = kLargest;
  b.default_capacity = kLargest;
  // With the largest int32_t in every component, the value must pass through both levels unchanged
  // and not be taken as a marker for no capacity.
  EXPECT_EQ(capacity_at(composite({a, composite({b, a})}), at(0, 9)), kLargest);
}

TEST(CapacityAt, AllocatesNothing) {
  CalendarGenerator generate(7);
  // Building the calendar allocates, so it has to be finished before the counter is read.
  const Calendar calendar =
      composite({generate.plain(), composite({generate.plain(), generate.plain()})});
  const long before = heap_allocations.load();
  int64_t total = 0;
  // The loop holds no test assertions, since those might allocate and spoil the count. Steps of
  // seven minutes cover almost five days from Monday at midnight. The 64-bit sum cannot overflow
  // with 1000 values, and checking it afterwards keeps the results in use.
  for (int i = 0; i < 1000; ++i) total += capacity_at(calendar, at(0, 0) + minutes(i * 7));
  EXPECT_EQ(heap_allocations.load(), before);
  EXPECT_GE(total, 0);
}

TEST(WindowHasCapacity, EveryPartOfTheWindowMustQualify) {
  const Calendar calendar = monday_with_lunch();
  // This window ends exactly where the break begins and so never touches it; the next one runs
  // through the break and fails.
  EXPECT_TRUE(window_has_capacity(calendar, {at(0, 9), at(0, 12)}, 1));
  EXPECT_FALSE(window_has_capacity(calendar, {at(0, 9), at(0, 13)}, 1));
  // An empty window has no part that could fall short, so it qualifies even at 20:00, when the
  // calendar is closed.
  EXPECT_TRUE(window_has_capacity(calendar, {at(0, 20), at(0, 20)}, 1));
  EXPECT_TRUE(window_has_capacity(calendar, {at(0, 9), at(0, 12)}, 2));
  EXPECT_FALSE(window_has_capacity(calendar, {at(0, 9), at(0, 12)}, 3));
}

TEST(RequirePositiveCapacity, RefusesBelowOne) {
  expect_failure([] { require_positive_capacity(0); }, FailureKind::value,
                 messages::kCapacityNotPositive);
  expect_failure([] { require_positive_capacity(-1); }, FailureKind::value,
                 messages::kCapacityNotPositive);
  // Passes by not throwing: 1 is the smallest accepted capacity.
  require_positive_capacity(1);
}

// ---- Window matches --------------------------------------------------------------------------

WindowMatch match(uint8_t kind, Instant start, Instant end, std::optional<int32_t> capacity) {
  return {kind, {start, end}, capacity};
}

TEST(WindowsAt, BreakListsStateThenRules) {
  // The first match describes the state around the instant, with its capacity. The rule matches
  // follow without a capacity, because a rule only opens or closes.
  const std::vector<WindowMatch> expected{
      match(kUnavailable, at(0, 12), at(0, 13), 0),
      match(kOpenRuleMatch, at(0, 8), at(0, 17), std::nullopt),
      match(kBreakRuleMatch, at(0, 12), at(0, 13), std::nullopt)};
  EXPECT_EQ(windows_at(monday_with_lunch(), at(0, 12, 30), std::nullopt), expected);
}

TEST(WindowsAt, OpenInstantListsAvailableSegment) {
  // The state window stops at 12:00, where the break changes the capacity, while the rule behind
  // it is reported whole until 17:00.
  const std::vector<WindowMatch> expected{match(kAvailable, at(0, 8), at(0, 12), 2),
                                          match(kOpenRuleMatch, at(0, 8), at(0, 17), std::nullopt)};
  EXPECT_EQ(windows_at(monday_with_lunch(), at(0, 10), std::nullopt), expected);
}

TEST(WindowsAt, StateWindowIsCutToTheSearchWindow) {
  Calendar calendar = monday_with_lunch();
  calendar.closed_windows = {{at(-10, 0), at(11, 0)}};
  // The calendar is closed for days on both sides, but the radius of one day searches only from
  // day -1 at 10:00 to day 1 at 10:00, and the state window is cut to that.
  const std::vector<WindowMatch> matches = windows_at(calendar, at(0, 10), days(1));
  ASSERT_FALSE(matches.empty());
  EXPECT_EQ(matches.front(), match(kUnavailable, at(-1, 10), at(1, 10), 0));
}

TEST(WindowsAt, OvernightOccurrenceIsReportedWhole) {
  Calendar calendar;
  calendar.open_rules = {rule(kSun, 22, 0, 6, 0)};
  const std::vector<WindowMatch> matches = windows_at(calendar, at(0, 5), std::nullopt);
  ASSERT_EQ(matches.size(), 2u);
  // Index 0 holds the state window. The rule's occurrence keeps its start on Sunday at 22:00
  // although the instant lies on Monday.
  EXPECT_EQ(matches[1], match(kOpenRuleMatch, at(-1, 22), at(0, 6), std::nullopt));
}

TEST(WindowsAt, RefusesNonPositiveRadius) {
  expect_failure([] { windows_at(monday_with_lunch(), at(0, 10), Duration{}); }, FailureKind::value,
                 messages::kRadiusNotPositive);
}

// Every source, in the documented order: open rules, break rules, open windows, closed windows,
// entries (in stored order, whatever their kind), overrides.
TEST(CollectMatches, ReportsEverySourceInOrder) {
  Calendar calendar = monday_with_lunch();
  calendar.open_windows = {{at(0, 12), at(0, 14)}};
  calendar.closed_windows = {{at(0, 11), at(0, 13)}};
  // The entry "later" starts at 13:00, after the instant asked about, so it has no counterpart in
  // the expected list. The kinds are mixed to show that entries keep their stored order.
  calendar.entries = {entry("shut", kClosedEntry, {at(0, 12), at(0, 12, 45)}),
                      entry("extra", kOpenEntry, {at(0, 12), at(0, 15)}),
                      entry("peak", kCapacityEntry, {at(0, 12, 30), at(0, 13)}, 6),
                      entry("later", kOpenEntry, {at(0, 13), at(0, 14)}),
                      entry("custom", 4, {at(0, 12), at(0, 13)})};
  calendar.capacity_overrides = {{{at(0, 9), at(0, 17)}, 3}, {{at(0, 12, 30), at(0, 12, 31)}, 0}};
  // Closed windows carry capacity 0, while closed entries carry none. The entry of kind 4 is
  // reported as a closed window match too. The last override starts exactly at 12:30 and counts,
  // as starts are inclusive, and its capacity of 0 is reported like any other.
  const std::vector<WindowMatch> expected{
      match(kOpenRuleMatch, at(0, 8), at(0, 17), std::nullopt),
      match(kBreakRuleMatch, at(0, 12), at(0, 13), std::nullopt),
      match(kOpenWindowMatch, at(0, 12), at(0, 14), std::nullopt),
      match(kClosedWindowMatch, at(0, 11), at(0, 13), 0),
      match(kClosedWindowMatch, at(0, 12), at(0, 12, 45), std::nullopt),
      match(kOpenWindowMatch, at(0, 12), at(0, 15), std::nullopt),
      match(kCapacityOverrideMatch, at(0, 12, 30), at(0, 13), 6),
      match(kClosedWindowMatch, at(0, 12), at(0, 13), std::nullopt),
      match(kCapacityOverrideMatch, at(0, 9), at(0, 17), 3),
      match(kCapacityOverrideMatch, at(0, 12, 30), at(0, 12, 31), 0)};
  EXPECT_EQ(collect_matches(calendar, at(0, 12, 30)), expected);
}

TEST(CollectMatches, CompositeListsComponentsInOrder) {
  Calendar a = monday_with_lunch();
  a.default_capacity = 3;
  Calendar b;
  b.open_rules = {rule(kMon, 9, 0, 10, 0)};
  b.default_capacity = 2;
  // The state is computed once for the composite: both components are open only from 9:00 to
  // 10:00, and the smaller of 3 and 2 applies. The rules are then listed for a first and b second,
  // each with its own full window.
  const std::vector<WindowMatch> expected{match(kAvailable, at(0, 9), at(0, 10), 2),
                                          match(kOpenRuleMatch, at(0, 8), at(0, 17), std::nullopt),
                                          match(kOpenRuleMatch, at(0, 9), at(0, 10), std::nullopt)};
  EXPECT_EQ(windows_at(composite({a, b}), at(0, 9, 30), std::nullopt), expected);
}

// ---- Properties over generated calendars ----------------------------------------------------

// capacity_at agrees with the segment holding t: at each segment's first and last instant, in
// its middle, and at instants drawn independently of the segments.
TEST(CapacityAtProperty, AgreesWithCompiledSegments) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    for (int i = 0; i < 3; ++i) {
      const Window range = generate.range();
      SCOPED_TRACE(::testing::Message() << "seed " << seed << " range " << i);
      const SegmentList segments = compile_segments(calendar, range.start, range.end);
      for (const Segment& s : segments) {
        // Halving the whole seconds keeps the middle inside the segment; for one shorter than two
        // seconds it is simply the start.
        const Instant middle = s.window.start + Duration{length(s.window).seconds / 2, 0};
        // The end itself belongs to the next segment, so the instant just before it is tested.
        for (const Instant t : {s.window.start, just_before(s.window.end), middle}) {
          ASSERT_EQ(capacity_at(calendar, t), s.capacity);
        }
      }
      for (int j = 0; j < 20; ++j) {
        const Instant t = generate.instant();
        // Drawn instants know nothing of the range, and those outside it have no segment to
        // compare with.
        if (!contains(range, t)) continue;
        const auto holding = std::find_if(segments.begin(), segments.end(),
                                          [t](const Segment& s) { return contains(s.window, t); });
        // Closed stretches are segments as well, with capacity 0, so each instant inside the range
        // must be found in one.
        ASSERT_NE(holding, segments.end());
        ASSERT_EQ(capacity_at(calendar, t), holding->capacity);
      }
    }
  }
}

TEST(CapacityAtProperty, CompositeIsMinimumOfComponents) {
  for (uint32_t seed = 0; seed < 100; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar a = generate.plain();
    const Calendar b = generate.any();
    const Calendar both = composite({a, b});
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    for (int j = 0; j < 50; ++j) {
      const Instant t = generate.instant();
      // Compares the composite with two separate lookups, so the rule is checked without relying
      // on compiled segments.
      ASSERT_EQ(capacity_at(both, t), std::min(capacity_at(a, t), capacity_at(b, t)));
    }
  }
}

}  // namespace
}  // namespace marvek
