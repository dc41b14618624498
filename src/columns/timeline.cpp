// The timeline's per-instant questions over columns, answered by lookup.
#include "columns/rows.h"

namespace marvek::columns {

void capacities_at(const Timeline& timeline, size_t rows, Arg instants, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    if (instants[row] == kNaT) throw NatFailure(row);
    out[row] = timeline_capacity_at(timeline, instant_from_micros(instants[row]));
  });
}

void can_work(const Timeline& timeline, size_t rows, Arg instants, bool* out) {
  for_each_row(rows, [&](size_t row) {
    if (instants[row] == kNaT) throw NatFailure(row);
    out[row] = timeline_capacity_at(timeline, instant_from_micros(instants[row])) > 0;
  });
}

void working_durations(const Timeline& timeline, size_t rows, Arg starts, Arg ends, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    if (starts[row] == kNaT || ends[row] == kNaT) {
      out[row] = kNaT;
      return;
    }
    out[row] = micros_from_duration(timeline_working_duration(
        timeline, instant_from_micros(starts[row]), instant_from_micros(ends[row])));
  });
}

}  // namespace marvek::columns
