// Working-time questions over columns: next open time, adding working time, working time
// between two instants.
#include "engine/working_time.h"
#include "columns/rows.h"

namespace marvek::columns {

namespace {

std::optional<Instant> until_of_row(const std::optional<Arg>& until, size_t row) {
  if (!until) return std::nullopt;
  return instant_from_micros((*until)[row]);
}

bool any_nat(const std::optional<Arg>& until, size_t row) {
  return until && (*until)[row] == kNaT;
}

}  // namespace

void next_open_times(const Calendar& calendar, size_t rows, Arg starts,
                     std::optional<Arg> search_until, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    if (starts[row] == kNaT || any_nat(search_until, row)) {
      out[row] = kNaT;
      return;
    }
    const std::optional<Instant> found =
        next_open_time(calendar, instant_from_micros(starts[row]), until_of_row(search_until, row));
    out[row] = found ? micros_from_instant(*found) : kNaT;
  });
}

void add_work_durations(const Calendar& calendar, size_t rows, Arg starts, Arg durations,
                        std::optional<Arg> search_until, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    if (starts[row] == kNaT || durations[row] == kNaT || any_nat(search_until, row)) {
      out[row] = kNaT;
      return;
    }
    out[row] = micros_from_instant(add_work_duration(calendar, instant_from_micros(starts[row]),
                                                     duration_from_micros(durations[row]),
                                                     until_of_row(search_until, row)));
  });
}

void working_durations(const Calendar& calendar, size_t rows, Arg starts, Arg ends, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    if (starts[row] == kNaT || ends[row] == kNaT) {
      out[row] = kNaT;
      return;
    }
    out[row] = micros_from_duration(working_duration_between(
        calendar, instant_from_micros(starts[row]), instant_from_micros(ends[row])));
  });
}

void working_ticks(const Calendar& calendar, size_t rows, Arg starts, Arg ends, int64_t* out) {
  for_each_row(rows, [&](size_t row) {
    if (starts[row] == kNaT || ends[row] == kNaT) throw NatFailure(row);
    out[row] = to_ticks(working_duration_between(calendar, instant_from_micros(starts[row]),
                                                 instant_from_micros(ends[row])));
  });
}

}  // namespace marvek::columns
