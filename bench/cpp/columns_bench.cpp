// Column kernels over a million random instants of a year on the office calendar, each with a
// baseline timed in the same run: one sorted-array search per row (what np.searchsorted does),
// over the year's open/closed boundaries.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "columns/columns.h"
#include "engine/segments.h"

namespace marvek {
namespace {

// Measures how fast the column kernels answer a million rows, next to a plain binary search over
// the same instants. The benchmarks share one data set, built on first use and constant
// afterwards, whose times are int64 microsecond counts. Each benchmark fetches its inputs and
// allocates its output before the timing loop, so that the loop holds just the work measured, and
// reports rows as items so that rates compare directly.
constexpr int64_t kMicrosPerSecond = 1'000'000;
constexpr int64_t kHourMicros = 3600 * kMicrosPerSecond;
constexpr size_t kRows = 1'000'000;
const Date kYearStart = date_from_civil(2024, 1, 1);

// Monday to Friday 09:00-17:00 with a lunch break 12:00-13:00 and ten public holidays.
Calendar office() {
  Calendar calendar;
  for (uint8_t day = 1; day <= 5; ++day) {
    calendar.open_rules.push_back({day, make_time_of_day(9, 0, 0), make_time_of_day(17, 0, 0)});
    calendar.break_rules.push_back({day, make_time_of_day(12, 0, 0), make_time_of_day(13, 0, 0)});
  }
  // Offsets count from 0 at 1 January in a leap year, so 91 (31 + 29 + 31) is 1 April.
  for (const int64_t day : {0, 88, 91, 120, 129, 140, 276, 358, 359, 364}) {
    const Instant start = make_instant(Date{kYearStart.days + day}, {});
    calendar.closed_windows.push_back({start, {start.seconds + kSecondsPerDay, 0}});
  }
  return calendar;
}

struct Columns {
  std::vector<int64_t> opened;
  std::vector<int64_t> closed;  // opened plus up to three days
  std::vector<int64_t> boundaries;
  std::vector<uint8_t> open_after;  // whether boundary i starts working time
};

const Columns& columns_of_the_year() {
  // A function-local static runs this lambda on the first call only, so later benchmarks reuse the
  // same rows.
  static const Columns columns = [] {
    Columns made;
    // The fixed seed makes a given standard library draw the same rows in each run, which keeps
    // timings comparable.
    std::mt19937_64 rng(7);
    const int64_t start = kYearStart.days * kSecondsPerDay * kMicrosPerSecond;
    // Both ends are inclusive, so the latest instant is 31 December 00:00, still inside the 366
    // days of boundaries compiled below.
    std::uniform_int_distribution<int64_t> instant(start, start + 365 * 24 * kHourMicros);
    std::uniform_int_distribution<int64_t> span(0, 72 * kHourMicros);
    for (size_t row = 0; row < kRows; ++row) {
      made.opened.push_back(instant(rng));
      // The span is never negative, so closed is never before opened, but it can reach 3 January
      // of the next year.
      made.closed.push_back(made.opened.back() + span(rng));
    }
    const Instant from{start / kMicrosPerSecond, 0};
    for (const Segment& segment :
         compile_segments(office(), from, {from.seconds + 366 * kSecondsPerDay, 0})) {
      // Taking whole seconds loses nothing here, since the office rules and holidays all fall on
      // whole seconds.
      made.boundaries.push_back(segment.window.start.seconds * kMicrosPerSecond);
      made.open_after.push_back(segment.capacity > 0);
    }
    return made;
  }();
  return columns;
}

void SortedSearchBaseline(benchmark::State& state) {
  const Columns& data = columns_of_the_year();
  std::vector<uint8_t> out(kRows);
  for (auto _ : state) {
    for (size_t row = 0; row < kRows; ++row) {
      const auto position =
          std::upper_bound(data.boundaries.begin(), data.boundaries.end(), data.opened[row]) -
          data.boundaries.begin();
      // upper_bound finds the first boundary after the instant, so the one before it starts the
      // segment holding the instant; an instant equal to boundary i gives position i + 1 and reads
      // entry i. This needs a boundary at or before each instant, as position 0 would wrap the
      // index.
      out[row] = data.open_after[static_cast<size_t>(position) - 1];
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(SortedSearchBaseline)->Unit(benchmark::kMillisecond);

void CanWorkColumn(benchmark::State& state) {
  const Calendar calendar = office();
  const Columns& data = columns_of_the_year();
  // A plain array, because std::vector<bool> packs its bits and cannot hand out a bool pointer.
  const std::unique_ptr<bool[]> out(new bool[kRows]);
  for (auto _ : state) {
    columns::have_capacity(calendar, kRows, {data.opened.data(), true}, 1, out.get());
    benchmark::DoNotOptimize(out.get());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(CanWorkColumn)->Unit(benchmark::kMillisecond);

void AddWorkDurationColumn(benchmark::State& state) {
  const Calendar calendar = office();
  const Columns& data = columns_of_the_year();
  // An office day holds seven working hours, 09:00-17:00 less lunch, so eight hours never fit
  // within one day.
  const int64_t eight_hours = 8 * kHourMicros;
  std::vector<int64_t> out(kRows);
  for (auto _ : state) {
    // The false flag accompanies a pointer to a single duration, whereas true accompanies a column
    // of kRows values.
    columns::add_work_durations(calendar, kRows, {data.opened.data(), true}, {&eight_hours, false},
                                std::nullopt, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(AddWorkDurationColumn)->Unit(benchmark::kMillisecond);

void WorkingDurationColumn(benchmark::State& state) {
  const Calendar calendar = office();
  const Columns& data = columns_of_the_year();
  std::vector<int64_t> out(kRows);
  for (auto _ : state) {
    // Both columns advance together: row i pairs opened[i] with closed[i].
    columns::working_durations(calendar, kRows, {data.opened.data(), true},
                               {data.closed.data(), true}, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(WorkingDurationColumn)->Unit(benchmark::kMillisecond);

void NextOpenTimeColumn(benchmark::State& state) {
  const Calendar calendar = office();
  const Columns& data = columns_of_the_year();
  std::vector<int64_t> out(kRows);
  for (auto _ : state) {
    // Reads the same opened column as the baseline, but writes an int64 per row instead of a
    // one-byte flag.
    columns::next_open_times(calendar, kRows, {data.opened.data(), true}, std::nullopt, out.data());
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * kRows));
}
BENCHMARK(NextOpenTimeColumn)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvek
