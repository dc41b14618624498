// Every column kernel answers each row exactly as the scalar engine answers that row's values,
// over generated calendars and random columns with NaT, broadcast arguments and failing rows
// (the first failing row ends the call, its position in the message).
#include "columns/columns.h"

#include <gtest/gtest.h>

#include <deque>
#include <memory>
#include <variant>

#include "engine/around.h"
#include "engine/point.h"
#include "engine/working_time.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;
using columns::Arg;
using columns::kNaT;

constexpr int64_t kMicrosPerSecond = 1'000'000;

// One row's expected answer, or the message its failure carries.
template <class Value>
using RowAnswer = std::variant<Value, std::string>;

// The scalar answer of a row; a failure becomes its message with the row's position, as a column
// reports it (a NaT read as an instant names its row itself).
template <class Value, class Scalar>
RowAnswer<Value> scalar_row(size_t row, Scalar scalar) {
  // The conversions to and from micros run inside `scalar` too, so a Failure they raise gets the
  // row's position just like one from the engine.
  try {
    return scalar();
  } catch (const Failure& failure) {
    if (failure.message().starts_with("NaT at position")) return failure.message();
    return failure.message() + " (at position " + std::to_string(row) + ")";
  }
}

std::string nat_message(size_t row) {
  return "NaT at position " + std::to_string(row) + " cannot be read as an instant.";
}

// Runs the kernel and compares it with the rows: every answer when none fails, else the first
// failure's message. A NaT that has no answer is refused before any row is asked, so the first
// of those comes before any other failure.
template <class Value, class Out, class Kernel, class Row>
void expect_rows(size_t rows, Kernel kernel, Row row_answer) {
  // Failing rows add nothing here, so expected[row] lines up with out[row] only when no row
  // failed. The assertion after the kernel call guards that.
  std::vector<Value> expected;
  std::optional<std::string> failure;
  std::optional<std::string> nat;
  // The walk goes on past an ordinary failure, because a NaT further down still outranks it: with
  // a failure at row 3 and a refused NaT at row 10, the message of row 10 is expected. After the
  // first such NaT nothing later can change the outcome.
  for (size_t row = 0; row < rows && !nat; ++row) {
    const RowAnswer<Value> answer = row_answer(row);
    if (const auto* message = std::get_if<std::string>(&answer)) {
      if (message->starts_with("NaT at position")) nat = *message;
      if (!failure) failure = *message;
    } else {
      expected.push_back(std::get<Value>(answer));
    }
  }
  if (nat) failure = nat;
  // A plain array rather than a vector, since std::vector<bool> packs its bits and could not hand
  // the kernel a bool pointer.
  const std::unique_ptr<Out[]> out(new Out[rows]);
  try {
    kernel(out.get());
    // The message dereferences `failure`, which is fine because it is built only when the
    // assertion fails, that is, when a failure is present. ASSERT leaves this helper alone; the
    // calling test goes on with its next kernel.
    ASSERT_FALSE(failure) << "expected the failure \"" << *failure << "\"";
    for (size_t row = 0; row < rows; ++row) {
      ASSERT_EQ(static_cast<Value>(out[row]), expected[row]) << "row " << row;
    }
  } catch (const Failure& raised) {
    ASSERT_TRUE(failure) << raised.message();
    EXPECT_EQ(raised.message(), *failure);
  }
}

// Draws argument columns from the shared generator and owns their values. An Arg holds a bare
// pointer into storage_, so this object must outlive the Args it hands out.
class Columns {
 public:
  Columns(CalendarGenerator& generate, size_t rows) : generate_(generate), rows_(rows) {}

  int64_t instant() {
    // At one draw in 400, a column of 300 rows is free of NaT a little under half the time, so
    // both full answers and NaT rows get compared.
    if (generate_.below(400) == 0) return kNaT;
    const Instant t = generate_.instant();
    // Shifts the generator's three weeks by up to ten weeks either way, so instants fall between
    // day -77 and day 83 counted from kMonday.
    const int64_t week = (generate_.below(21) - 10) * 7 * kSecondsPerDay;
    // Whole micros drop the generator's single-nanosecond offsets (1 / 1000 is 0) but keep its
    // 1000 ns ones as 1. One draw in five also gets a random fraction of a second.
    return (t.seconds + week) * kMicrosPerSecond + t.nanos / 1000 +
           (generate_.chance(20) ? generate_.below(kMicrosPerSecond) : 0);
  }
  int64_t duration(bool failing) {
    if (generate_.below(400) == 0) return kNaT;
    if (failing && generate_.below(400) == 0) return -1;
    if (generate_.chance(5)) return 0;
    return generate_.below(7 * kSecondsPerDay * kMicrosPerSecond);
  }
  // A column of `make()` values, or one value broadcast to every row.
  template <class Make>
  Arg arg(Make make) {
    std::vector<int64_t>& values = storage_.emplace_back();
    const bool column = generate_.chance(80);
    // A broadcast argument calls `make` just once. The pointer is taken after the last push_back,
    // as growing the vector could move its values.
    for (size_t row = 0; row < (column ? rows_ : 1); ++row) values.push_back(make());
    return {values.data(), column};
  }
  // searchUntil: absent, or after the start by up to 30 days (before it when failing).
  std::optional<Arg> until(Arg starts, bool failing) {
    if (generate_.chance(40)) return std::nullopt;
    // `row` counts the calls, which `arg` makes in row order, so each value is built from its own
    // row's start. A broadcast result is called for once and so is measured from the first start
    // alone; other rows may start after it.
    return arg([&, row = size_t{0}]() mutable {
      const int64_t start = starts[starts.column ? row++ : 0];
      if (start == kNaT || generate_.chance(2)) return kNaT;
      // A failing draw shifts the offset back by 40 hours, so it runs from -40 to 679 hours. Only
      // draws under 40, one in 18, really land before the start.
      const int64_t before = failing && generate_.chance(2) ? 40 : 0;
      return start + (generate_.below(30 * 24) - before) * 3600 * kMicrosPerSecond;
    });
  }

 private:
  CalendarGenerator& generate_;
  size_t rows_;
  // Appending to a deque leaves its existing elements where they are, so Args made earlier keep
  // pointing at live values.
  std::deque<std::vector<int64_t>> storage_;
};

// An absent bound stays absent. Callers rule out a NaT with nat_in first, so it is not converted
// here.
std::optional<Instant> until_at(const std::optional<Arg>& until, size_t row) {
  if (!until) return std::nullopt;
  return columns::instant_from_micros((*until)[row]);
}

bool nat_in(const std::optional<Arg>& until, size_t row) {
  return until && (*until)[row] == kNaT;
}

Instant at_micros(int64_t micros) {
  return columns::instant_from_micros(micros);
}

TEST(ColumnKernels, EveryRowAnswersAsTheScalarEngine) {
  constexpr size_t kRows = 300;
  for (uint32_t seed = 0; seed < 80; ++seed) {
    // All random choices of a round come from this one generator in a fixed order, so the seed in
    // the trace is enough to repeat it. Adding or moving a draw changes what every later draw of
    // that seed yields.
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    const bool failing = generate.chance(30);
    Columns make(generate, kRows);
    const Arg starts = make.arg([&] { return make.instant(); });
    const Arg ends = make.arg([&] { return make.instant(); });
    const Arg durations = make.arg([&] { return make.duration(failing); });
    const std::optional<Arg> until = make.until(starts, failing);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);

    expect_rows<int64_t, int64_t>(
        kRows, [&](int64_t* out) { columns::capacities_at(calendar, kRows, starts, out); },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            // A capacity has no value that could stand for NaT, so such a row must fail here,
            // while the kernels that answer times or durations pass NaT through.
            if (starts[row] == kNaT) throw Failure(FailureKind::value, nat_message(row));
            return capacity_at(calendar, at_micros(starts[row]));
          });
        });
    expect_rows<bool, bool>(
        kRows, [&](bool* out) { columns::have_capacity(calendar, kRows, starts, 2, out); },
        [&](size_t row) {
          return scalar_row<bool>(row, [&] {
            if (starts[row] == kNaT) throw Failure(FailureKind::value, nat_message(row));
            return capacity_at(calendar, at_micros(starts[row])) >= 2;
          });
        });
    expect_rows<int64_t, int64_t>(
        kRows, [&](int64_t* out) { columns::next_open_times(calendar, kRows, starts, until, out); },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            // NaT in either argument decides the row before the engine is asked.
            if (starts[row] == kNaT || nat_in(until, row)) return kNaT;
            const auto found =
                next_open_time(calendar, at_micros(starts[row]), until_at(until, row));
            // A search that finds nothing also answers NaT, so in the output it looks the same as
            // a NaT input.
            return found ? columns::micros_from_instant(*found) : kNaT;
          });
        });
    expect_rows<int64_t, int64_t>(
        kRows,
        [&](int64_t* out) {
          columns::add_work_durations(calendar, kRows, starts, durations, until, out);
        },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            // Any NaT wins over a bad value in the same row: NaT as the start with a duration of
            // -1 answers NaT and does not fail.
            if (starts[row] == kNaT || durations[row] == kNaT || nat_in(until, row)) return kNaT;
            return columns::micros_from_instant(add_work_duration(
                calendar, at_micros(starts[row]), columns::duration_from_micros(durations[row]),
                until_at(until, row)));
          });
        });
    // Ends after their starts unless failing rows are asked for.
    const std::optional<Arg> later = make.until(starts, failing);
    // When no `later` argument was drawn, the independently drawn ends are used, and these may lie
    // on either side of their starts.
    const Arg stops = later ? *later : ends;
    expect_rows<int64_t, int64_t>(
        kRows,
        [&](int64_t* out) { columns::working_durations(calendar, kRows, starts, stops, out); },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            if (starts[row] == kNaT || stops[row] == kNaT) return kNaT;
            return columns::micros_from_duration(
                working_duration_between(calendar, at_micros(starts[row]), at_micros(stops[row])));
          });
        });
    expect_rows<int64_t, int64_t>(
        kRows, [&](int64_t* out) { columns::working_ticks(calendar, kRows, starts, stops, out); },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            if (starts[row] == kNaT || stops[row] == kNaT) {
              // Ticks are a plain count without a NaT, so this row fails although the same
              // arguments give NaT in working_durations. The message names the row, not which of
              // the two arguments held the NaT.
              throw Failure(FailureKind::value, nat_message(row));
            }
            return to_ticks(
                working_duration_between(calendar, at_micros(starts[row]), at_micros(stops[row])));
          });
        });
  }
}

// Long columns over a short span are answered from the span compiled once: the same capacities,
// up to the column's last instant, whose segment the compiled span must still hold.
TEST(ColumnKernels, LongColumnsOverAShortSpanAnswerAsThePointIndex) {
  constexpr size_t kRows = 6000;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    std::vector<int64_t> instants;
    const int64_t first = generate.instant().seconds * kMicrosPerSecond;
    for (size_t row = 0; row < kRows; ++row) {
      // Whole seconds stay below 40 days and the fraction below one second, so every drawn instant
      // is strictly before first + 40 days. That leaves the last row, set below, as the single
      // latest instant.
      instants.push_back(first + generate.below(40 * kSecondsPerDay) * kMicrosPerSecond +
                         generate.below(kMicrosPerSecond));
    }
    instants.back() = first + 40 * kSecondsPerDay * kMicrosPerSecond;  // the span's very end
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    std::vector<int64_t> capacities(kRows);
    const std::unique_ptr<bool[]> open(new bool[kRows]);
    columns::capacities_at(calendar, kRows, {instants.data(), true}, capacities.data());
    columns::have_capacity(calendar, kRows, {instants.data(), true}, 1, open.get());
    for (size_t row = 0; row < kRows; ++row) {
      // One scalar answer checks both kernels: the capacity itself, and whether it reaches the
      // threshold of 1 passed to have_capacity.
      const int32_t expected = capacity_at(calendar, at_micros(instants[row]));
      ASSERT_EQ(capacities[row], expected) << "row " << row;
      ASSERT_EQ(open[row], expected >= 1) << "row " << row;
    }
  }
}

TEST(ColumnKernels, TimelineRowsAnswerAsTheScalarTimeline) {
  constexpr size_t kRows = 300;
  for (uint32_t seed = 0; seed < 40; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    // The starts and ends drawn below reach from day -77 to day 83, so some rows can fall outside
    // the compiled range on either side. The kernels must treat them as the scalar timeline
    // functions do.
    const Timeline timeline = compile_timeline(calendar, at(-70, 0), at(70, 0));
    Columns make(generate, kRows);
    const Arg starts = make.arg([&] { return make.instant(); });
    const Arg ends = make.arg([&] { return make.instant(); });
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    expect_rows<int64_t, int64_t>(
        kRows, [&](int64_t* out) { columns::capacities_at(timeline, kRows, starts, out); },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            if (starts[row] == kNaT) throw Failure(FailureKind::value, nat_message(row));
            return timeline_capacity_at(timeline, at_micros(starts[row]));
          });
        });
    expect_rows<bool, bool>(
        kRows, [&](bool* out) { columns::can_work(timeline, kRows, starts, out); },
        [&](size_t row) {
          return scalar_row<bool>(row, [&] {
            if (starts[row] == kNaT) throw Failure(FailureKind::value, nat_message(row));
            return timeline_capacity_at(timeline, at_micros(starts[row])) > 0;
          });
        });
    expect_rows<int64_t, int64_t>(
        kRows,
        [&](int64_t* out) { columns::working_durations(timeline, kRows, starts, ends, out); },
        [&](size_t row) {
          // Nothing places these ends after their starts, so many rows run backwards. Whatever the
          // scalar timeline makes of such a row, an answer or a failure, the kernel must match it.
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            if (starts[row] == kNaT || ends[row] == kNaT) return kNaT;
            return columns::micros_from_duration(
                timeline_working_duration(timeline, at_micros(starts[row]), at_micros(ends[row])));
          });
        });
  }
}

TEST(ColumnKernels, TransitionRowsAnswerAsTheScalarEngine) {
  constexpr size_t kRows = 100;
  for (uint32_t seed = 0; seed < 20; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any();
    Columns make(generate, kRows);
    const Arg instants = make.arg([&] { return make.instant(); });
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    expect_rows<int64_t, int64_t>(
        kRows,
        [&](int64_t* out) {
          // The search has no bound on either side of the comparison, so NaT in the output means a
          // NaT input or no further transition at all.
          columns::transition_times(calendar, kRows, columns::Transition::next, instants,
                                    std::nullopt, out);
        },
        [&](size_t row) {
          return scalar_row<int64_t>(row, [&]() -> int64_t {
            if (instants[row] == kNaT) return kNaT;
            const auto found = next_transition(calendar, at_micros(instants[row]), std::nullopt);
            return found ? columns::micros_from_instant(*found) : kNaT;
          });
        });
  }
}

}  // namespace
}  // namespace marvek
