/*
 * Checks how a calendar's open rules become working time: a search range is cut into chunks, open
 * segments of enough capacity are merged into windows, and those windows answer the next open
 * instant, the end of a piece of work and the working time between two instants. Table-driven
 * cases pin the edges with hand-computed instants on a weekday calendar that has a lunch break.
 * Adding work and tracing it are run side by side on the same inputs, since both must reach the
 * same result. The closing property test ties them together on generated calendars by measuring
 * the placed work back with the working duration between start and result.
 */
#include "engine/working_time.h"

#include <gtest/gtest.h>

#include "base/messages.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

// Day 0 behaves as a Monday: the weekday rules open it at 8:00, and work left over on day 4, a
// Friday, resumes on day 7. It must stay above the case tables, which use it during their own
// initialization.
const Instant kStart = at(0, 0);

// Takes offsets from kStart, so the expected chunks read as day ranges instead of absolute
// instants.
std::vector<Window> chunks_at(std::initializer_list<std::pair<Duration, Duration>> offsets) {
  std::vector<Window> chunks;
  for (const auto& [from, to] : offsets) chunks.push_back({kStart + from, kStart + to});
  return chunks;
}

struct SplitCase {
  const char* name;
  Duration length;
  Duration overlap;
  std::vector<Window> expected;
};

// 3.5 days in seconds (3.5 * 86,400 = 302,400), half of the seven-day chunk length.
const Duration kHalfWeek{302'400, 0};

// With a small overlap, chunks stay seven days long and the step shrinks: one day of overlap gives
// starts at days 0, 6 and 12. With a large one, the step stays at seven days and chunks widen to
// seven days plus the overlap: five days gives 0-12, 7-19 and 14-20. The last chunk is clipped to
// the range end, and splitting stops once a chunk reaches it, so a 12-day range with half a week
// of overlap has no fourth chunk starting at day 10.5.
const SplitCase kSplitCases[] = {
    {"Consecutive", days(20), Duration{},
     chunks_at({{days(0), days(7)}, {days(7), days(14)}, {days(14), days(20)}})},
    {"Empty", Duration{}, Duration{}, {}},
    {"OverlapOneDay", days(15), days(1),
     chunks_at({{days(0), days(7)}, {days(6), days(13)}, {days(12), days(15)}})},
    {"OverlapHalfWeekKeepsSevenDayChunks", days(12), kHalfWeek,
     chunks_at({{days(0), days(7)}, {kHalfWeek, kHalfWeek + days(7)}, {days(7), days(12)}})},
    {"OverlapFiveDaysWidens", days(20), days(5),
     chunks_at({{days(0), days(12)}, {days(7), days(19)}, {days(14), days(20)}})},
    {"OverlapSevenDaysWidens", days(20), days(7),
     chunks_at({{days(0), days(14)}, {days(7), days(20)}})},
    {"OverlapJustUnderSevenDays", days(15), days(7) - microseconds(1),
     chunks_at({{days(0), days(14) - microseconds(1)}, {days(7), days(15)}})},
    {"HugeOverlapIsOneChunk", days(30), kMaxDuration, chunks_at({{days(0), days(30)}})},
};

class SplitSearchRange : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitSearchRange, GivesChunks) {
  const SplitCase& c = GetParam();
  EXPECT_EQ(split_search_range(kStart, kStart + c.length, c.overlap), c.expected);
}

// The case names become part of the test names, so GoogleTest needs them unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SplitSearchRange, ::testing::ValuesIn(kSplitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The default range is 1830 days: 261 full chunks cover 1827 of them and the 262nd holds the
// remaining 3.
TEST(SplitSearchRange, DefaultRangeHas262ChunksTheLastThreeDaysLong) {
  const std::vector<Window> chunks =
      split_search_range(kStart, search_range_end(kStart, std::nullopt), Duration{});
  ASSERT_EQ(chunks.size(), 262u);
  EXPECT_EQ(length(chunks.back()), days(3));
}

// A reversed range gives an empty list rather than a failure.
TEST(SplitSearchRange, NothingWhenToIsBeforeFrom) {
  EXPECT_TRUE(split_search_range(kStart, kStart - days(1), days(1)).empty());
}

// An explicit end comes back unchanged, even when it lies before the start. Only the default end
// is computed, and it stops at kMaxInstant when start plus 1830 days would pass it.
TEST(SearchRangeEnd, DefaultAndClamp) {
  EXPECT_EQ(search_range_end(kStart, std::nullopt), kStart + days(1830));
  EXPECT_EQ(search_range_end(kStart, at(0, 1)), at(0, 1));
  EXPECT_EQ(search_range_end(kStart, kStart - days(1)), kStart - days(1));
  EXPECT_EQ(search_range_end(kMaxInstant - days(10), std::nullopt), kMaxInstant);
}

// The second argument is the least capacity that counts as working. With 1, the touching segments
// 8-10 and 10-12 merge although their capacities differ; with 2, the first one drops out. The
// closed hour from 12 to 13 keeps the windows apart in both results.
TEST(WorkingWindows, MergesNeighboursOfDifferentCapacities) {
  const SegmentList segments{segment(at(0, 0), at(0, 8), 0), segment(at(0, 8), at(0, 10), 1),
                             segment(at(0, 10), at(0, 12), 3), segment(at(0, 12), at(0, 13), 0),
                             segment(at(0, 13), at(0, 14), 2)};
  EXPECT_EQ(working_windows(segments, 1),
            (std::vector<Window>{{at(0, 8), at(0, 12)}, {at(0, 13), at(0, 14)}}));
  EXPECT_EQ(working_windows(segments, 2),
            (std::vector<Window>{{at(0, 10), at(0, 12)}, {at(0, 13), at(0, 14)}}));
}

// ---- Calendars -------------------------------------------------------------------------------

Calendar weekdays_with_lunch(int32_t capacity = 1) {
  Calendar calendar;
  calendar.default_capacity = capacity;
  for (uint8_t day = kMon; day <= kFri; ++day) {
    calendar.open_rules.push_back(rule(day, 8, 0, 12, 0));
    calendar.open_rules.push_back(rule(day, 13, 0, 17, 0));
  }
  return calendar;
}

// An end of 0:00 stands for the end of the day, so each rule covers 24 hours and the seven days
// join without a gap.
Calendar around_the_clock() {
  Calendar calendar;
  for (uint8_t day = 0; day < 7; ++day) calendar.open_rules.push_back(rule(day, 0, 0, 0, 0));
  return calendar;
}

// ---- Next open time --------------------------------------------------------------------------

struct NextOpenCase {
  const char* name;
  Instant start;
  // An empty value selects the default search range.
  std::optional<Instant> until;
  std::optional<Instant> expected;
};

// Open time includes its start and excludes its end: 17:00 on day 0 already answers 8:00 on day 1.
// The until bound is exclusive too, so open time that begins exactly at it is not found, and an
// until at or before the start gives no answer even when the start itself is open.
const NextOpenCase kNextOpenCases[] = {
    {"InsideAnswersItself", at(0, 9), std::nullopt, at(0, 9)},
    {"AtTheStartOfOpenTime", at(0, 8), std::nullopt, at(0, 8)},
    {"AtTheEndOfOpenTime", at(0, 17), std::nullopt, at(1, 8)},
    {"FridayEveningToMonday", at(4, 17), std::nullopt, at(7, 8)},
    {"NothingBeforeUntil", at(0, 17), at(0, 23), std::nullopt},
    {"UntilAtStart", at(0, 9), at(0, 9), std::nullopt},
    {"UntilBeforeStart", at(0, 9), at(0, 8), std::nullopt},
    {"OpenTimeStartingAtUntilIsNotFound", at(0, 17), at(1, 8), std::nullopt},
};

class NextOpenTime : public ::testing::TestWithParam<NextOpenCase> {};

TEST_P(NextOpenTime, FindsTheFirstWorkingInstant) {
  const NextOpenCase& c = GetParam();
  EXPECT_EQ(next_open_time(weekdays_with_lunch(), c.start, c.until), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, NextOpenTime, ::testing::ValuesIn(kNextOpenCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Chunks are produced one at a time: a search range reaching the last supported instant
// (hundreds of thousands of years of chunks) still answers from its first chunk.
TEST(NextOpenTime, LongSearchRangeAnswersFromTheFirstChunk) {
  EXPECT_EQ(next_open_time(weekdays_with_lunch(), at(0, 7), kMaxInstant), at(0, 8));
}

// Running out of range is an ordinary empty answer here, whereas adding work to a closed calendar
// fails.
TEST(NextOpenTime, NoneOnAClosedCalendar) {
  EXPECT_EQ(next_open_time(Calendar{}, at(0, 0), std::nullopt), std::nullopt);
}

// ---- Adding and tracing work -----------------------------------------------------------------

struct AddCase {
  const char* name;
  Instant start;
  Duration duration;
  std::optional<Instant> until;
  Instant expected;
};

// The result is the earliest instant at which the work is complete. Four hours from 8:00 therefore
// end at 12:00, not at 13:00 after lunch, while one more minute ends at 13:01. Unlike in the
// next-open search, the result may equal until. A zero duration returns the start untouched, even
// in closed time and with until before the start.
const AddCase kAddCases[] = {
    {"FillsTheMorningExactly", at(0, 8), hours(4), std::nullopt, at(0, 12)},
    {"ContinuesAfterLunch", at(0, 8), hours(4) + minutes(1), std::nullopt, at(0, 13, 1)},
    {"StartsInsideWorkingTime", at(0, 10), hours(3), std::nullopt, at(0, 14)},
    {"CrossesTheWeekend", at(4, 16), hours(2), std::nullopt, at(7, 9)},
    {"ZeroReturnsStart", at(0, 20), Duration{}, at(0, 0), at(0, 20)},
    {"ResultMayEqualUntil", at(0, 8), hours(3), at(0, 11), at(0, 11)},
};

class AddWorkDuration : public ::testing::TestWithParam<AddCase> {};

TEST_P(AddWorkDuration, ReachesTheInstant) {
  const AddCase& c = GetParam();
  EXPECT_EQ(add_work_duration(weekdays_with_lunch(), c.start, c.duration, c.until), c.expected);
  EXPECT_EQ(trace_work_duration(weekdays_with_lunch(), c.start, c.duration, c.until).result,
            c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, AddWorkDuration, ::testing::ValuesIn(kAddCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Capacity decides only whether time is open. Ten hours from Monday 8:00 take the eight hours of
// Monday and two of Tuesday whatever the capacity, and a week holds 5 * 8 = 40 hours, not 120.
TEST(AddWorkDuration, CapacityDoesNotWeightWorkingTime) {
  EXPECT_EQ(add_work_duration(weekdays_with_lunch(3), at(0, 8), hours(10), std::nullopt),
            add_work_duration(weekdays_with_lunch(1), at(0, 8), hours(10), std::nullopt));
  EXPECT_EQ(working_duration_between(weekdays_with_lunch(3), at(0, 0), at(7, 0)), hours(40));
}

TEST(AddWorkDuration, ZeroOnAClosedCalendarReturnsStart) {
  EXPECT_EQ(add_work_duration(Calendar{}, at(0, 3), Duration{}, std::nullopt), at(0, 3));
}

TEST(AddWorkDuration, Failures) {
  // The unary plus turns the lambda into a function pointer, giving both list elements the one
  // type that the braced list needs. The lambda's signature must therefore match add_work_duration
  // exactly.
  for (const auto& add :
       {add_work_duration, +[](const Calendar& c, Instant s, Duration d, std::optional<Instant> u) {
          return trace_work_duration(c, s, d, u).result;
        }}) {
    // Here until also lies before the start, which shows that the negative duration is the error
    // reported.
    expect_failure([&] { add(weekdays_with_lunch(), at(0, 8), microseconds(-1), at(0, 0)); },
                   FailureKind::value, messages::kNegativeDuration);
    expect_failure([&] { add(weekdays_with_lunch(), at(0, 8), hours(1), at(0, 8)); },
                   FailureKind::runtime, messages::kWorkNotFound);
    // Only the four morning hours fit, because 12:30 falls in the lunch break.
    expect_failure([&] { add(weekdays_with_lunch(), at(0, 8), hours(5), at(0, 12, 30)); },
                   FailureKind::runtime, messages::kWorkNotFound);
    expect_failure([&] { add(Calendar{}, at(0, 8), hours(1), std::nullopt); }, FailureKind::runtime,
                   messages::kWorkNotFound);
  }
}

// Chunks are counted from the start instant, not from midnight or Monday, so the first step ends
// at 9:00 on day 7. Touching steps from neighbouring chunks are not merged, even though the time
// is open throughout.
TEST(TraceWorkDuration, StepsSplitAtChunkBoundaries) {
  const Trace trace = trace_work_duration(around_the_clock(), at(0, 9), days(10), std::nullopt);
  ASSERT_EQ(trace.steps.size(), 2u);
  EXPECT_EQ(trace.steps[0].window, (Window{at(0, 9), at(7, 9)}));
  EXPECT_EQ(trace.steps[0].duration, days(7));
  EXPECT_EQ(trace.steps[1].window, (Window{at(7, 9), at(10, 9)}));
  EXPECT_EQ(trace.result, at(10, 9));
  EXPECT_EQ(trace.start, at(0, 9));
  EXPECT_EQ(trace.requested, days(10));
}

// A capacity change inside open time does not split a step, in contrast to a chunk boundary.
TEST(TraceWorkDuration, DifferentCapacitiesFormOneStep) {
  Calendar calendar;
  calendar.open_rules = {rule(kMon, 8, 0, 17, 0)};
  calendar.capacity_overrides = {{{at(0, 10), at(0, 12)}, 2}};
  const Trace trace = trace_work_duration(calendar, at(0, 8), hours(5), std::nullopt);
  ASSERT_EQ(trace.steps.size(), 1u);
  EXPECT_EQ(trace.steps[0].window, (Window{at(0, 8), at(0, 13)}));
}

TEST(TraceWorkDuration, ZeroDurationHasNoSteps) {
  const Trace trace = trace_work_duration(Calendar{}, at(0, 8), Duration{}, at(0, 0));
  EXPECT_TRUE(trace.steps.empty());
  EXPECT_EQ(trace.result, at(0, 8));
  EXPECT_EQ(trace.requested, Duration{});
}

TEST(WorkingDurationBetween, RangeEdges) {
  EXPECT_EQ(working_duration_between(weekdays_with_lunch(), at(0, 9), at(0, 9)), Duration{});
  EXPECT_EQ(working_duration_between(weekdays_with_lunch(), at(0, 9), at(0, 10)), hours(1));
  // Lunch is left out, so 11:00 to 14:00 holds two hours: 7,200 seconds at 10,000,000 ticks each.
  EXPECT_EQ(to_ticks(working_duration_between(weekdays_with_lunch(), at(0, 11), at(0, 14))),
            72'000'000'000);
  expect_failure([] { working_duration_between(Calendar{}, at(1, 0), at(0, 0)); },
                 FailureKind::value, messages::kEndBeforeStart);
}

// ---- Properties over generated calendars ----------------------------------------------------

TEST(WorkingTimeProperty, AddedDurationIsTheWorkingDurationBetween) {
  int placed_count = 0;
  for (uint32_t seed = 0; seed < 200; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    const Instant start = generate.instant();
    const Instant until = start + days(30);
    const Duration duration = generate.span(60) + Duration{0, generate.chance(20) ? 1000u : 0u};
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::optional<Instant> result;
    try {
      result = add_work_duration(calendar, start, duration, until);
    } catch (const Failure& failure) {
      ASSERT_EQ(failure.message(), messages::kWorkNotFound);
      // Strictly less, because work that exactly fills the open time up to until would have been
      // placed.
      EXPECT_LT(working_duration_between(calendar, start, until), duration);
      continue;
    }
    ++placed_count;
    EXPECT_LE(*result, until);
    EXPECT_EQ(working_duration_between(calendar, start, *result), duration);
    const Trace trace = trace_work_duration(calendar, start, duration, until);
    EXPECT_EQ(trace.result, *result);
    EXPECT_EQ(consumed_duration(trace), duration);
    if (!trace.steps.empty()) {
      // Guarded because a zero duration is placed without any steps.
      EXPECT_EQ(trace.steps.back().window.end, *result);
    }
    Instant previous_end = start;
    for (const TraceStep& step : trace.steps) {
      // Equality is allowed, since steps on either side of a chunk boundary touch.
      EXPECT_LE(previous_end, step.window.start);
      EXPECT_EQ(length(step.window), step.duration);
      EXPECT_GT(capacity_at(calendar, step.window.start), 0);
      // Equal to the step's full length only if the step contains no closed time.
      EXPECT_EQ(working_duration_between(calendar, step.window.start, step.window.end),
                step.duration);
      previous_end = step.window.end;
    }
  }
  // Keeps the test from passing with nearly all seeds ending in the not-found branch, where the
  // result and the trace go unchecked.
  EXPECT_GT(placed_count, 50);
}

}  // namespace
}  // namespace marvek
