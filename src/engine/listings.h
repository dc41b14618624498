// Window listings over a range and the first-slot search.
#pragma once

#include <optional>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

std::vector<Window> open_windows(const Calendar& calendar, Instant start, Instant end);
// Required capacity is checked before the range.
std::vector<Window> capacity_windows(const Calendar& calendar, Instant start, Instant end,
                                     int32_t minimum);
std::vector<Window> unavailable_windows(const Calendar& calendar, Instant start, Instant end);

// The first [s, s + duration) inside one run of capacity >= minimum within [start, search end):
// s is the start of the earliest run long enough (cut at start). Checks the duration, then the
// capacity; nullopt when none fits.
std::optional<Window> find_first_slot(const Calendar& calendar, Instant start, Duration duration,
                                      int32_t minimum, std::optional<Instant> search_until);

}  // namespace marvek
