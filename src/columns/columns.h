// Column kernels: a per-instant question asked of every row of a column at once, over plain
// int64 buffers, with no Python and no interpreter lock. Each row's answer is exactly the
// answer of the scalar question for that row's values.
//
// - Instants are int64 microseconds since 1970-01-01 00:00 (the instant a Python datetime of
//   that value would be); durations are int64 microseconds. kNaT marks a missing value.
// - An argument is a column (one value per row) or one value for every row (Arg).
// - Where the answer is an instant or a duration, a NaT in any argument of a row gives NaT, and
//   so does a scalar answer of "none" (no next open time, no transition). Where the answer is a
//   bool or an int, a NaT fails with ValueError "NaT at position N cannot be read as an
//   instant.".
// - Any other failure of a row is the scalar question's failure with " (at position N)" added
//   to its message; the first failing row ends the call. Output values written before it are
//   meaningless, so callers hand out nothing from a failed call.
// - Answers in microseconds drop sub-microsecond parts as the conversion to Python does (an
//   instant floored, a working duration truncated).
//
// Example: add_work_durations(office, 3, {starts, true}, {&eight_hours, false}, std::nullopt, out)
//          writes the instant reached after 8 working hours from each of the three starts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>

#include "calendar/calendar.h"
#include "timeline/timeline.h"

namespace marvek::columns {

inline constexpr int64_t kNaT = std::numeric_limits<int64_t>::min();

// One argument: `values[row]` of a column, or `values[0]` for every row.
struct Arg {
  const int64_t* values = nullptr;
  bool column = false;
  int64_t operator[](size_t row) const { return values[column ? row : 0]; }
};

// Microsecond values and the core's instants and durations. Values that come in are the
// instants of Python datetimes (years 1 to 9999), so they always fit.
Instant instant_from_micros(int64_t micros);
int64_t micros_from_instant(Instant t);  // floored
Duration duration_from_micros(int64_t micros);
int64_t micros_from_duration(Duration d);  // truncated toward zero

enum class Transition { next, previous, nearest };

// --- MarvekCalendar -------------------------------------------------------------------------

void capacities_at(const Calendar& calendar, size_t rows, Arg instants, int64_t* out);
// Capacity >= minimum at each instant (CanWork is minimum 1).
void have_capacity(const Calendar& calendar, size_t rows, Arg instants, int32_t minimum, bool* out);
void next_open_times(const Calendar& calendar, size_t rows, Arg starts,
                     std::optional<Arg> search_until, int64_t* out);
void add_work_durations(const Calendar& calendar, size_t rows, Arg starts, Arg durations,
                        std::optional<Arg> search_until, int64_t* out);
void working_durations(const Calendar& calendar, size_t rows, Arg starts, Arg ends, int64_t* out);
void working_ticks(const Calendar& calendar, size_t rows, Arg starts, Arg ends, int64_t* out);
void transition_times(const Calendar& calendar, size_t rows, Transition which, Arg instants,
                      std::optional<Arg> search_radius, int64_t* out);

// --- MarvekTimeline -------------------------------------------------------------------------

void capacities_at(const Timeline& timeline, size_t rows, Arg instants, int64_t* out);
void can_work(const Timeline& timeline, size_t rows, Arg instants, bool* out);
void working_durations(const Timeline& timeline, size_t rows, Arg starts, Arg ends, int64_t* out);

}  // namespace marvek::columns
