// The working-time index answers exactly as the streaming walk does, over generated calendars,
// far years, long ranges and a cap; it is built safely by racing threads, dropped by edits and
// shared by copies.
#include "engine/working_index.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <thread>
#include <variant>

#include "calendar/editing.h"
#include "engine/working_time.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

// An answer or the failure it ends with, so that both are compared.
template <class Value>
using Outcome = std::variant<Value, std::pair<FailureKind, std::string>>;

// Only a Failure is turned into a value; other exceptions escape and fail the test. Two variants
// are equal only if they hold the same alternative, so an answer cannot match a failure.
template <class Call>
auto outcome(Call call) -> Outcome<decltype(call())> {
  try {
    return call();
  } catch (const Failure& failure) {
    return std::pair{failure.kind(), failure.message()};
  }
}

std::string describe(Instant start, Duration duration, std::optional<Instant> until) {
  return format_instant(start, ' ') + " + " + std::to_string(duration.seconds) + "s" +
         std::to_string(duration.nanos) + "ns until " +
         (until ? format_instant(*until, ' ') : std::string("default"));
}

// Monday to Friday 08:00-17:00 with a lunch break 12:00-13:00.
Calendar office() {
  // Gives 4 + 4 = 8 working hours a day and 40 a week, the figures behind the expected times in
  // the tests below.
  Calendar calendar;
  for (uint8_t day = kMon; day <= kFri; ++day) {
    calendar.open_rules.push_back(rule(day, 8, 0, 17, 0));
    calendar.break_rules.push_back(rule(day, 12, 0, 13, 0));
  }
  return calendar;
}

// Instants from the generator moved by whole weeks (so rules and dated items both matter) and now
// and then by centuries.
class Questions {
 public:
  // Keeps a reference, so questions and calendar draw from the same random stream and the
  // generator must outlive this object.
  explicit Questions(CalendarGenerator& generate) : generate_(generate) {}

  Instant start() {
    Instant t = generate_.instant();
    t.seconds += (generate_.below(41) - 20) * 7 * kSecondsPerDay;
    // 146,097 days are one 400-year Gregorian cycle and exactly 20,871 weeks, so the move keeps
    // the weekday, month and day.
    if (generate_.chance(5)) t.seconds += (generate_.below(1201) - 600) * 146'097 * kSecondsPerDay;
    return t;
  }
  Duration duration() {
    if (generate_.chance(10)) return {};
    if (generate_.chance(10)) return *make_duration(0, 1 + generate_.below(1000));
    if (generate_.chance(20)) return days(generate_.below(400));
    return minutes(1 + generate_.below(60 * 24 * 7));
  }
  // The limits include none at all, one equal to the start, one before it and one within a
  // millisecond after it. The remaining draws give ordinary limits, so that many searches also
  // succeed.
  std::optional<Instant> until(Instant start) {
    switch (generate_.below(6)) {
      case 0:
        return std::nullopt;
      case 1:
        return start;
      case 2:
        return start - minutes(generate_.below(60 * 24 * 30));
      case 3:
        return start + *make_duration(0, generate_.below(1'000'000));
      default:
        return start + minutes(generate_.below(60 * 24 * 300));
    }
  }

 private:
  CalendarGenerator& generate_;
};

TEST(WorkingIndexProperty, AnswersAsTheStreamingWalk) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    CalendarGenerator generate(seed);
    Questions ask(generate);
    const Calendar calendar = generate.any();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    // One calendar answers the whole run of questions, so later ones meet an index that earlier
    // ones have already filled in part.
    for (int i = 0; i < 30; ++i) {
      const Instant start = ask.start();
      const Duration duration = ask.duration();
      const std::optional<Instant> until = ask.until(start);
      SCOPED_TRACE(describe(start, duration, until));
      // Both calls are wrapped because a search may end in a failure; then kind and message must
      // match as well.
      ASSERT_EQ(
          outcome([&] { return add_work_duration(calendar, start, duration, until); }),
          outcome([&] { return streamed_add_work_duration(calendar, start, duration, until); }));
      ASSERT_EQ(next_open_time(calendar, start, until),
                streamed_next_open_time(calendar, start, until));
      // The end may lie before the start when the drawn limit does; both ways of measuring must
      // then still end alike.
      const Instant end = until.value_or(start + duration);
      ASSERT_EQ(outcome([&] { return working_duration_between(calendar, start, end); }),
                outcome([&] { return compiled_working_duration_between(calendar, start, end); }));
    }
  }
}

// Nanosecond windows, capacity-0 overrides inside open time and an overnight rule.
Calendar fine_grained() {
  // Monday's work begins 7 ns after 10:00, because the capacity-0 override covers the first hour
  // and those nanoseconds. The dated window on day 2 is only 999 - 1 = 998 ns long.
  Calendar calendar;
  calendar.open_rules = {rule(kFri, 22, 0, 6, 0), rule(kMon, 9, 0, 17, 0)};
  calendar.break_rules = {rule(kMon, 12, 0, 13, 0)};
  calendar.open_windows = {{at(2, 10, 0, 0, 1), at(2, 10, 0, 0, 999)}};
  calendar.capacity_overrides = {{{at(0, 9), at(0, 10, 0, 0, 7)}, 0}};
  calendar.closed_windows = {{at(5, 23, 0, 0, 3), at(5, 23, 0, 0, 4)}};
  return calendar;
}

TEST(WorkingIndex, FineGrainedWindowsAnswerToTheNanosecond) {
  const Calendar calendar = fine_grained();
  // The starts sit on these edges: at 10:00 on day 0 the override still holds for 7 ns, 10:00 on
  // day 2 is 1 ns before the short window, and 500 ns is inside it.
  for (const Instant start : {at(0, 8), at(0, 10), at(2, 10), at(2, 10, 0, 0, 500), at(5, 22)}) {
    for (const Duration duration :
         {*make_duration(0, 1), *make_duration(0, 998), hours(3), days(20)}) {
      SCOPED_TRACE(describe(start, duration, std::nullopt));
      EXPECT_EQ(add_work_duration(calendar, start, duration, std::nullopt),
                streamed_add_work_duration(calendar, start, duration, std::nullopt));
      EXPECT_EQ(working_duration_between(calendar, start, start + duration),
                compiled_working_duration_between(calendar, start, start + duration));
    }
    EXPECT_EQ(next_open_time(calendar, start, std::nullopt),
              streamed_next_open_time(calendar, start, std::nullopt));
  }
  // 998 ns of work fill the short window exactly, so the answer is its end and not the next
  // opening.
  EXPECT_EQ(add_work_duration(calendar, at(2, 0), *make_duration(0, 998), std::nullopt),
            at(2, 10, 0, 0, 999));
}

// Near the ends of the supported instants the blocks are not indexed; the walk answers there.
TEST(WorkingIndex, EdgesOfTheInstantRangeAnswerAsTheWalk) {
  // A rule from 00:00 to 00:00 stands for the whole day here, so working time equals elapsed time:
  // the 200 days asked for below must come back as 200 days.
  Calendar always;
  for (uint8_t day = 0; day < 7; ++day) always.open_rules.push_back(rule(day, 0, 0, 0, 0));
  // Only 30 days remain after this start, so 100 days of work cannot be completed. The outcomes
  // are compared to make both ways end the same.
  const Instant late = kMaxInstant - days(30);
  const Instant early = kMinInstant;
  for (const Instant start : {late, early}) {
    for (const Duration duration : {days(1), days(100), Duration{0, 5}}) {
      SCOPED_TRACE(describe(start, duration, std::nullopt));
      EXPECT_EQ(outcome([&] { return add_work_duration(always, start, duration, std::nullopt); }),
                outcome([&] {
                  return streamed_add_work_duration(always, start, duration, std::nullopt);
                }));
    }
    EXPECT_EQ(next_open_time(always, start, std::nullopt),
              streamed_next_open_time(always, start, std::nullopt));
  }
  EXPECT_EQ(working_duration_between(always, early, early + days(200)), days(200));
  EXPECT_EQ(working_duration_between(always, late, kMaxInstant),
            compiled_working_duration_between(always, late, kMaxInstant));
}

TEST(WorkingIndex, BeyondItsCapTheIndexDeclinesAndTheAnswersStay) {
  const Calendar weekdays = office();
  // A separate index with a 64 KiB cap, filled apart from the one the calendar keeps for itself.
  const WorkingTimeIndex small(64 * 1024);
  const BlockPosition start = block_position(at(0, 8));
  const BlockPosition far = block_position(at(0, 8) + days(3000));
  // 2,000 days are 48,000 hours of work, or 1,200 weeks at 40 hours. The search would have to
  // cross all 3,000 days up to the limit, and the cap stops it first; the empty result means that
  // the index declines.
  EXPECT_EQ(small.add_work(weekdays, start, days(2000), far), std::nullopt);
  // The cap may be passed by the last block added, so the bound allows one block and 64 * 20 =
  // 1,280 stretches on top.
  EXPECT_LE(small.bytes(),
            size_t{64 * 1024} + sizeof(WorkingBlock) + 64 * 20 * sizeof(WorkingStretch));
  // A short question still gets an answer from the full index. The result is a nested optional:
  // the outer one is empty when the index declines, so both levels are tested before the position
  // is read.
  const auto near = small.add_work(weekdays, start, hours(8), far);
  ASSERT_TRUE(near && *near);
  EXPECT_EQ(instant_at(**near), add_work_duration(weekdays, at(0, 8), hours(8), std::nullopt));
  // Ranges crossing many blocks through the calendar's own index.
  EXPECT_EQ(add_work_duration(weekdays, at(0, 8), days(300), at(0, 8) + days(3000)),
            streamed_add_work_duration(weekdays, at(0, 8), days(300), at(0, 8) + days(3000)));
  // Covers 8,000 days around the base date, so blocks on both sides of it are added up.
  EXPECT_EQ(working_duration_between(weekdays, at(-4000, 8), at(4000, 8)),
            compiled_working_duration_between(weekdays, at(-4000, 8), at(4000, 8)));
}

TEST(WorkingIndexThreads, QueryingAFreshCalendarAtOnceAgree) {
  CalendarGenerator generate(7);
  Calendar calendar = office();
  calendar.closed_windows = generate.windows(20, 48);
  std::vector<Instant> starts;
  std::vector<Instant> expected;
  // The expected answers come from the streaming walk before any thread starts, so they do not
  // depend on the index being built.
  for (int i = 0; i < 400; ++i) {
    starts.push_back(at(generate.below(3000) - 1500, static_cast<unsigned>(generate.below(24))));
    expected.push_back(
        streamed_add_work_duration(calendar, starts.back(), hours(30), std::nullopt));
  }
  const Calendar fresh = calendar;  // the same lists, no index yet
  // Copies share a built index, so an empty pointer also shows that the streaming calls left none
  // behind. Without this the threads would not race to build it.
  ASSERT_EQ(fresh.derived.working.get(), nullptr);
  // One counter for each thread, read only after the joins, so counting needs no lock.
  std::vector<int> mismatches(4, 0);
  std::vector<std::thread> threads;
  for (size_t thread = 0; thread < mismatches.size(); ++thread) {
    threads.emplace_back([&, thread] {
      for (size_t k = 0; k < starts.size(); ++k) {
        // 7 and 400 share no factor, so every thread visits each start once. The offset of 101
        // sends the threads to different starts at the same time: thread 0 begins at 0 and thread
        // 1 at 101.
        const size_t i = (k * 7 + thread * 101) % starts.size();
        if (add_work_duration(fresh, starts[i], hours(30), std::nullopt) != expected[i]) {
          ++mismatches[thread];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

// Bytes in use on the heap (every operator new goes through malloc).
size_t heap_in_use() {
  // The test uses only the difference between two readings, so memory held by the test framework
  // or by the calendar cancels out.
  return mallinfo2().uordblks;
}

TEST(WorkingIndex, QuestionsOnABuiltIndexAllocateNothing) {
  const Calendar calendar = office();
  const auto ask_all = [&] {
    int64_t sum = 0;
    for (int i = 0; i < 500; ++i) {
      // Spreads the questions over 60 days and the minutes of a day without random draws, so both
      // passes ask exactly the same: i = 40 gives day 40 at 1480 % 1440 = 40 minutes past
      // midnight.
      const Instant t = at(i % 60, 0) + minutes(i * 37 % 1440);
      sum += add_work_duration(calendar, t, hours(8), std::nullopt).seconds;
      sum += working_duration_between(calendar, t, t + days(3)).seconds;
      // The result is read without a test because the office opens every weekday, so a next
      // opening exists.
      sum += next_open_time(calendar, t, std::nullopt)->seconds;
    }
    return sum;
  };
  // This pass must come before the first heap reading, since building blocks takes memory. Its sum
  // also serves as the expected answer for the second pass.
  const int64_t first = ask_all();  // builds the blocks
  const size_t before = heap_in_use();
  EXPECT_EQ(ask_all(), first);
  EXPECT_EQ(heap_in_use(), before);
}

TEST(WorkingIndex, EditsDropItAndCopiesShareIt) {
  Calendar calendar = office();
  EXPECT_EQ(add_work_duration(calendar, at(0, 8), hours(1), std::nullopt), at(0, 9));
  const WorkingTimeIndex* built = calendar.derived.working.get();
  ASSERT_NE(built, nullptr);
  // Copied after the first question, so the copy takes over the built index. It also keeps that
  // index alive once the edit makes the original let go of it.
  const Calendar copy = calendar;
  EXPECT_EQ(copy.derived.working.get(), built);
  add_open_rule(calendar, kMon, make_time_of_day(7, 0, 0), make_time_of_day(8, 0, 0));
  EXPECT_EQ(calendar.derived.working.get(), nullptr);
  // The original now opens at 07:00, so an hour of work ends at 08:00. The copy still opens at
  // 08:00 and ends at 09:00, which an index shared beyond the edit would get wrong for one of
  // them.
  EXPECT_EQ(add_work_duration(calendar, at(0, 7), hours(1), std::nullopt), at(0, 8));
  EXPECT_EQ(add_work_duration(copy, at(0, 7), hours(1), std::nullopt), at(0, 9));
  EXPECT_EQ(copy.derived.working.get(), built);
}

}  // namespace
}  // namespace marvek
