// Engine benchmarks. Each family has a baseline timed in the same run, so figures read as
// ratios: point questions against deriving the weekday of the same instant, compilation of a
// year against the smallest input, searches against their shortest form.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "calendar/calendar.h"
#include "engine/listings.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/working_time.h"

namespace marvek {
namespace {

const Date kYearStart = date_from_civil(2024, 1, 1);
const Instant kYearBegin = make_instant(kYearStart, {});
const Instant kYearEnd = make_instant(date_from_civil(2025, 1, 1), {});

Instant at_day(int64_t day, unsigned hour, unsigned minute = 0) {
  return make_instant(Date{kYearStart.days + day}, make_time_of_day(hour, minute, 0));
}

constexpr Duration hours(int64_t n) {
  return {n * 3600, 0};
}

// Monday to Friday 09:00-17:00 with a lunch break 12:00-13:00.
Calendar office_week() {
  Calendar calendar;
  for (uint8_t day = 1; day <= 5; ++day) {
    calendar.open_rules.push_back({day, make_time_of_day(9, 0, 0), make_time_of_day(17, 0, 0)});
    calendar.break_rules.push_back({day, make_time_of_day(12, 0, 0), make_time_of_day(13, 0, 0)});
  }
  return calendar;
}

// The office week with `holidays` whole-day closed windows and `overrides` capacity overrides of
// one to four hours, spread over 2024 from a fixed seed.
Calendar office_year(int holidays, int overrides) {
  Calendar calendar = office_week();
  std::mt19937 rng(42);
  std::uniform_int_distribution<int64_t> day(0, 365);
  std::uniform_int_distribution<unsigned> hour(8, 16);
  std::uniform_int_distribution<int64_t> length(1, 4);
  std::uniform_int_distribution<int32_t> capacity(0, 4);
  for (int i = 0; i < holidays; ++i) {
    const int64_t d = day(rng);
    calendar.closed_windows.push_back({at_day(d, 0), at_day(d + 1, 0)});
  }
  for (int i = 0; i < overrides; ++i) {
    const Instant start = at_day(day(rng), hour(rng));
    calendar.capacity_overrides.push_back({{start, start + hours(length(rng))}, capacity(rng)});
  }
  return calendar;
}

std::vector<Instant> instants_over_the_year(size_t count) {
  std::mt19937 rng(7);
  std::uniform_int_distribution<int64_t> second(0, 366 * kSecondsPerDay - 1);
  std::vector<Instant> instants(count);
  for (Instant& t : instants) t = kYearBegin + Duration{second(rng), 0};
  return instants;
}

void BM_Baseline_WeekdayOfInstant(benchmark::State& state) {
  const std::vector<Instant> instants = instants_over_the_year(1024);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(day_of_week(instant_date(instants[i++ & 1023])));
  }
}
BENCHMARK(BM_Baseline_WeekdayOfInstant);

void BM_CapacityAt(benchmark::State& state) {
  const Calendar calendar = office_year(20, 10);
  const std::vector<Instant> instants = instants_over_the_year(1024);
  size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(capacity_at(calendar, instants[i++ & 1023]));
}
BENCHMARK(BM_CapacityAt);

// Half holidays, half overrides; 10x the input should cost at most about 10x the time. The
// calendar's index is built on the first iteration and reused, as by repeated questions; the
// variant below builds it in every iteration, as the first question after an edit does.
void BM_CompileYear(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  const Calendar calendar = office_year(items / 2, items - items / 2);
  for (auto _ : state) {
    benchmark::DoNotOptimize(compile_segments(calendar, kYearBegin, kYearEnd));
  }
  state.SetComplexityN(items);
}
BENCHMARK(BM_CompileYear)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

void BM_CompileYearBuildingIndex(benchmark::State& state) {
  const int items = static_cast<int>(state.range(0));
  Calendar calendar = office_year(items / 2, items - items / 2);
  for (auto _ : state) {
    calendar.derived.reset();
    benchmark::DoNotOptimize(compile_segments(calendar, kYearBegin, kYearEnd));
  }
  state.SetComplexityN(items);
}
BENCHMARK(BM_CompileYearBuildingIndex)->RangeMultiplier(10)->Range(10, 10000)->Complexity();

void BM_AddWorkDuration(benchmark::State& state) {
  const Calendar calendar = office_year(20, 10);
  const Duration duration = hours(state.range(0));
  for (auto _ : state) {
    benchmark::DoNotOptimize(add_work_duration(calendar, at_day(0, 10), duration, std::nullopt));
  }
}
BENCHMARK(BM_AddWorkDuration)->Arg(1)->Arg(8)->Arg(20)->Arg(40)->Arg(80);

void BM_WorkingDuration(benchmark::State& state) {
  const Calendar calendar = office_year(20, 10);
  const Instant end = at_day(state.range(0), 0);
  for (auto _ : state) {
    benchmark::DoNotOptimize(working_duration_between(calendar, kYearBegin, end));
  }
}
BENCHMARK(BM_WorkingDuration)->Arg(31)->Arg(366);

// The only two hours of capacity 5 (random overrides stop at 4) lie in December, so the search
// walks the year chunk by chunk.
void BM_FindFirstSlotAcrossYear(benchmark::State& state) {
  Calendar calendar = office_year(20, 10);
  calendar.capacity_overrides.push_back({{at_day(340, 9), at_day(340, 11)}, 5});
  for (auto _ : state) {
    benchmark::DoNotOptimize(find_first_slot(calendar, kYearBegin, hours(2), 5, std::nullopt));
  }
}
BENCHMARK(BM_FindFirstSlotAcrossYear);

}  // namespace
}  // namespace marvek
