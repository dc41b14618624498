// Point lookups on a one-year timeline of an office calendar: Monday to Friday 09:00-17:00 with a
// lunch break, 20 holidays and 10 capacity overrides. Each run answers one million random
// instants; items per second give the cost per instant. Two baselines are timed alongside: a
// bare bisection over the segment ends (the floor for any lookup) and the calendar's own
// evaluation from its state (what the timeline saves). The search the timeline uses is also timed
// alone on random keys, so that a branch creeping back into it shows.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

#include "calendar/editing.h"
#include "engine/point.h"
#include "timeline/timeline.h"

namespace marvek {
namespace {

constexpr int kInstantCount = 1'000'000;
constexpr Date kYearStart = date_from_civil(2024, 1, 1);
constexpr Date kYearEnd = date_from_civil(2025, 1, 1);

Calendar office_calendar() {
  Calendar calendar;
  add_weekday_open_rules(calendar, make_time_of_day(9, 0, 0), make_time_of_day(17, 0, 0));
  add_weekday_break_rules(calendar, make_time_of_day(12, 0, 0), make_time_of_day(13, 0, 0));
  const unsigned holidays[][2] = {{1, 1},   {1, 15}, {2, 19},  {3, 29},  {4, 1},   {5, 1},  {5, 9},
                                  {5, 20},  {5, 27}, {6, 19},  {7, 4},   {8, 15},  {9, 2},  {10, 3},
                                  {10, 14}, {11, 1}, {11, 11}, {11, 28}, {12, 25}, {12, 26}};
  for (const auto& [month, day] : holidays)
    add_holiday(calendar, date_from_civil(2024, month, day));
  for (int i = 0; i < 10; ++i) {
    const Date day{kYearStart.days + 17 + i * 33};
    add_capacity_override(calendar, make_instant(day, make_time_of_day(9, 0, 0)),
                          make_instant(day, make_time_of_day(15, 0, 0)), 2 + i % 3);
  }
  return calendar;
}

struct Fixture {
  Calendar calendar = office_calendar();
  Timeline timeline =
      compile_timeline(calendar, make_instant(kYearStart, {}), make_instant(kYearEnd, {}));
  std::vector<Instant> instants = random_instants(timeline.window);

  // Whole microseconds, as instants arriving from Python carry.
  static std::vector<Instant> random_instants(const Window& window) {
    std::mt19937_64 random(20240101);
    const int64_t span = whole_microseconds(length(window)).value();
    std::uniform_int_distribution<int64_t> offset(0, span - 1);
    std::vector<Instant> instants(kInstantCount);
    for (Instant& t : instants) {
      const int64_t micros = offset(random);
      t = window.start +
          Duration{micros / 1'000'000, static_cast<uint32_t>(micros % 1'000'000) * 1000};
    }
    return instants;
  }
};

const Fixture& fixture() {
  static const Fixture instance;
  return instance;
}

void BM_TimelineCapacityAt(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Instant t : f.instants) sum += timeline_capacity_at(f.timeline, t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInstantCount);
  state.counters["segments"] = static_cast<double>(f.timeline.segments.size());
}

void BM_BareBisectionBaseline(benchmark::State& state) {
  const Fixture& f = fixture();
  std::vector<Instant> ends;
  std::vector<int32_t> capacities;
  for (const Segment& segment : f.timeline.segments) {
    ends.push_back(segment.window.end);
    capacities.push_back(segment.capacity);
  }
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Instant t : f.instants) {
      sum += capacities[std::upper_bound(ends.begin(), ends.end(), t) - ends.begin()];
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInstantCount);
}

// The calendar walking its lists (no index built) and answering from its index.
void BM_CalendarCapacityAtBaseline(benchmark::State& state) {
  const Fixture& f = fixture();
  Calendar walked = f.calendar;
  walked.derived.reset();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Instant t : f.instants) sum += capacity_at(walked, t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInstantCount);
}

void BM_CalendarIndexedCapacityAt(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) {
    int64_t sum = 0;
    for (const Instant t : f.instants) sum += indexed_capacity_at(f.calendar, t);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInstantCount);
}

void BM_TimelineCapacitiesAtBulk(benchmark::State& state) {
  const Fixture& f = fixture();
  for (auto _ : state) benchmark::DoNotOptimize(timeline_capacities_at(f.timeline, f.instants));
  state.SetItemsProcessed(state.iterations() * kInstantCount);
}

// The search alone on random keys, over end seconds of 2^range sorted random values: the
// branch-free bisection against std::lower_bound, whose branch mispredicts on random keys.
struct SearchInput {
  std::vector<int64_t> values;
  std::vector<int64_t> keys;
  explicit SearchInput(int64_t count) {
    std::mt19937_64 random(7);
    std::uniform_int_distribution<int64_t> value(0, int64_t{1} << 40);
    values.resize(static_cast<size_t>(count));
    for (int64_t& v : values) v = value(random);
    std::sort(values.begin(), values.end());
    keys.resize(kInstantCount);
    for (int64_t& k : keys) k = value(random);
  }
};

void BM_BranchFreeSearch(benchmark::State& state) {
  const SearchInput input(state.range(0));
  for (auto _ : state) {
    size_t sum = 0;
    for (const int64_t key : input.keys) {
      sum += first_at_or_above(input.values.data(), input.values.size(), key);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInstantCount);
}

void BM_LowerBoundSearchBaseline(benchmark::State& state) {
  const SearchInput input(state.range(0));
  for (auto _ : state) {
    size_t sum = 0;
    for (const int64_t key : input.keys) {
      sum += static_cast<size_t>(std::lower_bound(input.values.begin(), input.values.end(), key) -
                                 input.values.begin());
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kInstantCount);
}

BENCHMARK(BM_TimelineCapacityAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareBisectionBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarCapacityAtBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CalendarIndexedCapacityAt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TimelineCapacitiesAtBulk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BranchFreeSearch)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LowerBoundSearchBaseline)->Arg(1 << 10)->Arg(1 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace marvek
