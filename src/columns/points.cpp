// Capacity at each instant of a column, from the calendar's point index: a plain calendar's index
// is looked up once for the whole column; a composite asks per row through its components'.
#include "calendar/index.h"
#include "columns/rows.h"
#include "engine/point.h"

namespace marvek::columns {

namespace {

// Calls write(row, capacity) for every row.
template <class Write>
void for_each_capacity(const Calendar& calendar, size_t rows, Arg instants, Write write) {
  if (is_composite(calendar)) {
    for_each_row(rows, [&](size_t row) {
      const int64_t t = instants[row];
      if (t == kNaT) throw NatFailure(row);
      write(row, indexed_capacity_at(calendar, instant_from_micros(t)));
    });
    return;
  }
  const CalendarIndex& index = calendar_index(calendar);
  for_each_row(rows, [&](size_t row) {
    const int64_t t = instants[row];
    if (t == kNaT) throw NatFailure(row);
    write(row, index.capacity_at(instant_from_micros(t)));
  });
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
