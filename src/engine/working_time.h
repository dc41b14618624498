// Working-time arithmetic. Working time is time with capacity >= 1; capacity never weights it.
// Forward searches walk [start, searchUntil) (start + 1830 days by default) in 7-day chunks,
// compiling one chunk at a time and stopping at the first chunk that answers.
#pragma once

#include <optional>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// Chunks of [from, to): 7 days long (overlap + 7 days when overlap > 7 days), each starting
// `overlap` before the previous chunk's end, always making progress.
std::vector<Window> split_search_range(Instant from, Instant to, Duration overlap);

// The normalized windows of the segments with capacity >= minimum.
std::vector<Window> working_windows(const SegmentList& segments, int32_t minimum);

// start + 1830 days when search_until is absent.
Instant search_range_end(Instant start, std::optional<Instant> search_until);

std::optional<Instant> next_open_time(const Calendar& calendar, Instant start,
                                      std::optional<Instant> search_until);

// ValueError "Duration cannot be negative."; zero returns start; RuntimeError "The requested
// working duration was not found inside the search range." when the range runs out.
Instant add_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until);
Trace trace_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until);

// Compiles [start, end) in one piece.
Duration working_duration_between(const Calendar& calendar, Instant start, Instant end);

}  // namespace marvek
