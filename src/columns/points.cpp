// Capacity at each instant of a column. A long column over a short span is answered from that
// span compiled once: its timeline's lookup arrays find a row's segment in a few steps without
// the mispredicted branches of evaluating the calendar's rules per row. Otherwise a plain
// calendar's point index is looked up once for the whole column, and a composite asks per row
// through its components'.
#include <algorithm>

#include "calendar/index.h"
#include "columns/rows.h"
#include "engine/point.h"
#include "engine/segments.h"

namespace marvek::columns {

namespace {

// Compiling costs about 0.1 us per day of the span, so a span of at most one day per this many
// rows costs well under the time the lookup arrays save on each row.
constexpr int64_t kRowsPerCompiledDay = 64;
constexpr size_t kFewestRowsToCompile = 4096;

// The timeline over the column's instants [first, last], when compiling it pays; rows hold no NaT.
std::optional<Timeline> compiled_span(const Calendar& calendar, size_t rows, Arg instants) {
  if (!instants.column || rows < kFewestRowsToCompile) return std::nullopt;
  const auto [first, last] = std::minmax_element(instants.values, instants.values + rows);
  const int64_t days = (*last - *first) / (kSecondsPerDay * 1'000'000) + 1;
  if (days > static_cast<int64_t>(rows) / kRowsPerCompiledDay) return std::nullopt;
  const Instant start = instant_from_micros(*first);
  const Instant end = instant_from_micros(*last + 1);
  return make_timeline(Calendar{}, {start, end}, compile_segments(calendar, start, end));
}

// Calls write(row, capacity) for every row.
template <class Write>
void for_each_capacity(const Calendar& calendar, size_t rows, Arg instants, Write write) {
  refuse_nat(rows, {instants});
  if (const std::optional<Timeline> span = compiled_span(calendar, rows, instants)) {
    for (size_t row = 0; row < rows; ++row) {
      write(row, capacity_inside(*span, instant_from_micros(instants.values[row])));
    }
    return;
  }
  if (is_composite(calendar)) {
    for_each_row(rows, [&](size_t row) {
      write(row, indexed_capacity_at(calendar, instant_from_micros(instants[row])));
    });
    return;
  }
  const CalendarIndex& index = calendar_index(calendar);
  for_each_row(
      rows, [&](size_t row) { write(row, index.capacity_at(instant_from_micros(instants[row]))); });
}

}  // namespace

void capacities_at(const Calendar& calendar, size_t rows, Arg instants, int64_t* out) {
  for_each_capacity(calendar, rows, instants,
                    [out](size_t row, int32_t capacity) { out[row] = capacity; });
}

void have_capacity(const Calendar& calendar, size_t rows, Arg instants, int32_t minimum,
                   bool* out) {
  for_each_capacity(calendar, rows, instants, [out, minimum](size_t row, int32_t capacity) {
    out[row] = capacity >= minimum;
  });
}

}  // namespace marvek::columns
