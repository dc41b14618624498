/*
 * Tests the functions that list open, sufficiently staffed and unavailable windows in a range, and
 * the search for the first slot of a given length. Hand-made calendars fix exact answers and error
 * messages, and a table of cases drives the slot search. Generated calendars then check general
 * properties: open and unavailable windows tile the range, and the slot search agrees with a plain
 * scan over one compilation of the whole range.
 */
#include "engine/listings.h"

#include <gtest/gtest.h>

#include <chrono>

#include "base/messages.h"
#include "engine/segments.h"
#include "engine/working_time.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

using Windows = std::vector<Window>;

// Monday is open from 8:00 to 17:00 at the default capacity of 1, raised to 2 between 10:00 and
// 12:00.
Calendar open_monday_with_peak() {
  Calendar calendar;
  calendar.open_rules = {rule(kMon, 8, 0, 17, 0)};
  calendar.capacity_overrides = {{{at(0, 10), at(0, 12)}, 2}};
  return calendar;
}

// Lunch is a gap between two rules and not a break rule. No window is longer than four hours,
// which the slot cases rely on.
Calendar weekdays_with_lunch() {
  Calendar calendar;
  for (uint8_t day = kMon; day <= kFri; ++day) {
    calendar.open_rules.push_back(rule(day, 8, 0, 12, 0));
    calendar.open_rules.push_back(rule(day, 13, 0, 17, 0));
  }
  return calendar;
}

// Open around the clock from `from` on.
Calendar open_from(Instant from) {
  Calendar calendar;
  calendar.open_windows = {{from, from + days(3650)}};
  return calendar;
}

TEST(Listings, OpenCapacityAndUnavailableWindows) {
  const Calendar calendar = open_monday_with_peak();
  EXPECT_EQ(open_windows(calendar, at(0, 0), at(1, 0)), (Windows{{at(0, 8), at(0, 17)}}));
  // A minimum of 1 joins the stretches with capacity 1, 2 and 1 into a single window, a minimum of
  // 2 leaves only the peak, and 3 leaves nothing.
  EXPECT_EQ(capacity_windows(calendar, at(0, 0), at(1, 0), 1), (Windows{{at(0, 8), at(0, 17)}}));
  EXPECT_EQ(capacity_windows(calendar, at(0, 0), at(1, 0), 2), (Windows{{at(0, 10), at(0, 12)}}));
  EXPECT_EQ(capacity_windows(calendar, at(0, 0), at(1, 0), 3), Windows{});
  EXPECT_EQ(unavailable_windows(calendar, at(0, 0), at(1, 0)),
            (Windows{{at(0, 0), at(0, 8)}, {at(0, 17), at(1, 0)}}));
}

TEST(Listings, WindowsAreCutAtTheRange) {
  const Calendar calendar = open_monday_with_peak();
  EXPECT_EQ(open_windows(calendar, at(0, 9), at(0, 11)), (Windows{{at(0, 9), at(0, 11)}}));
  EXPECT_EQ(unavailable_windows(calendar, at(0, 16), at(0, 18)), (Windows{{at(0, 17), at(0, 18)}}));
  EXPECT_EQ(unavailable_windows(calendar, at(0, 9), at(0, 11)), Windows{});
  // A calendar without rules or windows is closed throughout, so the whole range comes back as one
  // gap.
  EXPECT_EQ(unavailable_windows(Calendar{}, at(0, 9), at(0, 11)), (Windows{{at(0, 9), at(0, 11)}}));
}

TEST(Listings, EmptyAndReversedRanges) {
  const Calendar calendar = open_monday_with_peak();
  EXPECT_EQ(open_windows(calendar, at(0, 9), at(0, 9)), Windows{});
  EXPECT_EQ(unavailable_windows(calendar, at(0, 20), at(0, 20)), Windows{});
  // Both functions share a signature, so one loop covers them. Equal ends make an empty range and
  // an empty list, while an end just before the start is refused.
  for (const auto& list : {open_windows, unavailable_windows}) {
    expect_failure([&] { list(calendar, at(0, 9), just_before(at(0, 9))); }, FailureKind::value,
                   messages::kEndBeforeStart);
  }
  // The range is reversed here as well, so the expected message shows that the capacity is checked
  // first.
  expect_failure([&] { capacity_windows(calendar, at(0, 9), at(0, 8), 0); }, FailureKind::value,
                 messages::kCapacityNotPositive);
}

// ---- First slot ------------------------------------------------------------------------------

struct SlotCase {
  const char* name;
  Calendar calendar;
  Instant start;
  Duration duration;
  int32_t minimum;
  // Without a value the search uses its own default range.
  std::optional<Instant> until;
  // No value means that no slot may be found.
  std::optional<Window> expected;
};

// Day 0 is a Monday. In SkipsTooShortWindow only 3.5 hours remain between 8:30 and 12:00, so four
// hours first fit at 13:00. In HalfWeekSlot, 302'400 seconds are 3.5 days, which take the slot
// from day 5 at 0:00 to day 8 at 12:00. The last five cases place openings and lengths so that a
// search in chunks could miss the earliest start or cut the slot short.
const SlotCase kSlotCases[] = {
    {"InsideLongEnoughWindow", weekdays_with_lunch(), at(0, 9), hours(2), 1, std::nullopt,
     Window{at(0, 9), at(0, 11)}},
    {"SkipsTooShortWindow", weekdays_with_lunch(), at(0, 8, 30), hours(4), 1, std::nullopt,
     Window{at(0, 13), at(0, 17)}},
    {"WholeMorning", weekdays_with_lunch(), at(0, 8), hours(4), 1, std::nullopt,
     Window{at(0, 8), at(0, 12)}},
    {"ZeroDurationAtFirstQualifyingInstant", open_monday_with_peak(), at(0, 0), Duration{}, 2,
     std::nullopt, Window{at(0, 10), at(0, 10)}},
    {"ZeroDurationAtStartWhenOpen", weekdays_with_lunch(), at(0, 9), Duration{}, 1, std::nullopt,
     Window{at(0, 9), at(0, 9)}},
    {"SpansDifferentCapacitiesAboveMinimum", open_monday_with_peak(), at(0, 8), hours(9), 1,
     std::nullopt, Window{at(0, 8), at(0, 17)}},
    {"CapacityAboveEverything", open_monday_with_peak(), at(0, 0), hours(1), 3, std::nullopt,
     std::nullopt},
    {"UntilAtStart", weekdays_with_lunch(), at(0, 9), hours(1), 1, at(0, 9), std::nullopt},
    {"MayEndAtUntil", weekdays_with_lunch(), at(0, 9), hours(2), 1, at(0, 11),
     Window{at(0, 9), at(0, 11)}},
    {"CrossesTheFirstChunkEnd", open_from(at(6, 12)), at(0, 0), days(2), 1, std::nullopt,
     Window{at(6, 12), at(8, 12)}},
    {"HalfWeekSlot", open_from(at(5, 0)), at(0, 0), Duration{302'400, 0}, 1, std::nullopt,
     Window{at(5, 0), at(8, 12)}},
    {"FiveDaySlotInWidenedChunks", open_from(at(6, 0)), at(0, 0), days(5), 1, std::nullopt,
     Window{at(6, 0), at(11, 0)}},
    {"SevenDaySlotIsTheEarliest", open_from(at(3, 0)), at(0, 0), days(7), 1, std::nullopt,
     Window{at(3, 0), at(10, 0)}},
    {"AlmostSevenDaySlot", open_from(at(3, 0)), at(0, 0), days(7) - microseconds(1), 1,
     std::nullopt, Window{at(3, 0), at(10, 0) - microseconds(1)}},
};

// The table's tests register under Cases/FindFirstSlot, so the plain tests below can use the same
// suite name with the ordinary fixture. A filter on FindFirstSlot.* selects only the plain ones.
class FindFirstSlot : public ::testing::TestWithParam<SlotCase> {};

TEST_P(FindFirstSlot, FindsTheEarliestSlot) {
  const SlotCase& c = GetParam();
  EXPECT_EQ(find_first_slot(c.calendar, c.start, c.duration, c.minimum, c.until), c.expected);
}

// The case name becomes part of the test name, so it must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Cases, FindFirstSlot, ::testing::ValuesIn(kSlotCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(FindFirstSlot, ChecksDurationBeforeCapacity) {
  // This call breaks two rules at once, and the message tells which is checked first. The next
  // call has an empty search range, which must not hide the bad minimum behind an empty result.
  expect_failure([] { find_first_slot(Calendar{}, at(0, 0), microseconds(-1), 0, at(0, 0)); },
                 FailureKind::value, messages::kNegativeDuration);
  expect_failure([] { find_first_slot(Calendar{}, at(0, 0), hours(1), 0, at(0, 0)); },
                 FailureKind::value, messages::kCapacityNotPositive);
}

// Slots just under a week widen the chunks instead of shrinking their advance to a microsecond,
// so searching the whole default range for one that fits nowhere stays quick.
TEST(FindFirstSlot, AlmostWeekLongSlotThatFitsNowhereReturnsPromptly) {
  const auto began = std::chrono::steady_clock::now();
  EXPECT_EQ(
      find_first_slot(weekdays_with_lunch(), at(0, 0), days(7) - microseconds(1), 1, std::nullopt),
      std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - began, std::chrono::seconds(5));
}

// ---- Properties over generated calendars ----------------------------------------------------

TEST(ListingsProperty, OpenAndUnavailableWindowsPartitionTheRange) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    const Window range = generate.range();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    Windows all = open_windows(calendar, range.start, range.end);
    const Windows gaps = unavailable_windows(calendar, range.start, range.end);
    all.insert(all.end(), gaps.begin(), gaps.end());
    std::sort(all.begin(), all.end(),
              [](const Window& a, const Window& b) { return a.start < b.start; });
    // The cursor holds the end of the part covered so far. Each window has to start exactly there,
    // so an overlap or a hole fails at once, and the cursor must finish at the end of the range.
    Instant cursor = range.start;
    for (const Window& window : all) {
      ASSERT_LT(window.start, window.end);
      ASSERT_EQ(window.start, cursor);
      cursor = window.end;
    }
    EXPECT_EQ(cursor, range.end);
    // Tiling alone would not notice if open and closed stretches were swapped, so each gap's start
    // is also looked up directly.
    for (const Window& gap : gaps) EXPECT_EQ(capacity_at(calendar, gap.start), 0);
  }
}

// The chunked search finds what one compilation of the whole search range finds, for slot
// lengths on both sides of half a week and of a week.
TEST(ListingsProperty, FirstSlotEqualsSearchOverTheWholeRange) {
  // The draw below picks an index with generate.below(6), so that bound has to follow the length
  // of this array.
  const Duration kLongSlots[] = {Duration{302'400, 0},
                                 Duration{302'400, 1000},
                                 days(5),
                                 days(7) - microseconds(1),
                                 days(7),
                                 days(9)};
  int long_slots_found = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    CalendarGenerator generate(seed);
    Calendar calendar = generate.plain();
    // Odd seeds get a midnight-to-midnight rule for each weekday, which gives the long slots a
    // chance to fit.
    if (seed % 2 == 1) {
      for (uint8_t day = 0; day < 7; ++day) calendar.open_rules.push_back(rule(day, 0, 0, 0, 0));
    }
    const Instant start = generate.instant();
    const Instant until = start + days(40);
    const Duration duration =
        generate.chance(40) ? kLongSlots[generate.below(6)] : generate.span(60);
    const int32_t minimum = static_cast<int32_t>(1 + generate.below(3));
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::optional<Window> expected;
    // The reference scans the windows in order and takes the first one that is long enough. The
    // slot starts where that window starts, because an earlier start inside the same window would
    // have to lie before it opens.
    for (const Window& w : working_windows(compile_segments(calendar, start, until), minimum)) {
      if (length(w) >= duration) {
        expected = Window{w.start, w.start + duration};
        break;
      }
    }
    EXPECT_EQ(find_first_slot(calendar, start, duration, minimum, until), expected);
    if (expected && duration > Duration{302'400, 0}) ++long_slots_found;
  }
  // Guards the test itself: if long slots were hardly ever found, the comparison would mostly
  // match one empty result with another and prove little about them.
  EXPECT_GT(long_slots_found, 5);
}

}  // namespace
}  // namespace marvek
