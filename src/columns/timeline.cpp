// The timeline's per-instant questions over columns, answered by its lookup arrays; an instant
// outside the compiled window fails as the scalar question does.
#include "columns/rows.h"

namespace marvek::columns {

namespace {

template <class Write>
void for_each_capacity(const Timeline& timeline, size_t rows, Arg instants, Write write) {
  for_each_row(rows, [&](size_t row) {
    // Tested as each row comes up, so an earlier row outside the window fails before a later NaT
    // does.
    if (instants[row] == kNaT) throw NatFailure(row);
    const Instant t = instant_from_micros(instants[row]);
    // Only instants inside the window reach the lookup arrays; the rest go to the scalar question,
    // and for_each_row adds the row's position to its failure.
    write(row, contains(timeline.window, t) ? capacity_inside(timeline, t)
                                            : timeline_capacity_at(timeline, t));
  });
}

}  // namespace

void capacities_at(const Timeline& timeline, size_t rows, Arg instants, int64_t* out) {
  for_each_capacity(timeline, rows, instants,
                    [out](size_t row, int32_t capacity) { out[row] = capacity; });
}

void can_work(const Timeline& timeline, size_t rows, Arg instants, bool* out) {
  for_each_capacity(timeline, rows, instants,
                    [out](size_t row, int32_t capacity) { out[row] = capacity > 0; });
}

void working_durations(const Timeline& timeline, size_t rows, Arg starts, Arg ends, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    // NaT is caught before the conversion, which would turn it into an ordinary, very distant
    // instant. The return leaves only this row's lambda, so the loop goes on.
    if (starts[row] == kNaT || ends[row] == kNaT) {
      out[row] = kNaT;
      return;
    }
    out[row] = micros_from_duration(timeline_working_duration(
        timeline, instant_from_micros(starts[row]), instant_from_micros(ends[row])));
  });
}

}  // namespace marvek::columns
