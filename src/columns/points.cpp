// Capacity at each instant of a column, from the calendar's point index.
#include "columns/rows.h"
#include "engine/point.h"

namespace marvek::columns {

namespace {

int32_t capacity_of_row(const Calendar& calendar, Arg instants, size_t row) {
  const int64_t t = instants[row];
  if (t == kNaT) throw NatFailure(row);
  return indexed_capacity_at(calendar, instant_from_micros(t));
}

}  // namespace

void capacities_at(const Calendar& calendar, size_t rows, Arg instants, int64_t* out) {
  for_each_row(rows, [&](size_t row) { out[row] = capacity_of_row(calendar, instants, row); });
}

void have_capacity(const Calendar& calendar, size_t rows, Arg instants, int32_t minimum,
                   bool* out) {
  for_each_row(rows,
               [&](size_t row) { out[row] = capacity_of_row(calendar, instants, row) >= minimum; });
}

}  // namespace marvek::columns
