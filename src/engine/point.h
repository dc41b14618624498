// Questions about one instant or one window, answered from the state.
#pragma once

#include <optional>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// The capacity at t, evaluated from the state without compiling and without allocating; always
// the capacity of the segment holding t in any compiled range containing t.
int32_t capacity_at(const Calendar& calendar, Instant t);

// Every rule occurrence, closed window, entry and override that contains t, regardless of
// precedence (no state match): open rules, break rules, closed windows, entries, overrides.
std::vector<WindowMatch> collect_matches(const Calendar& calendar, Instant t);

// Window forms: true for an empty window, else whether every segment of the window has at
// least `minimum` capacity.
bool window_has_capacity(const Calendar& calendar, const Window& window, int32_t minimum);

// ValueError "Required capacity must be positive." when minimum < 1.
void require_positive_capacity(int32_t minimum);

// The state match (Available / Unavailable over the current segment, cut to the search window)
// followed by collect_matches. Radius as in around.h.
std::vector<WindowMatch> windows_at(const Calendar& calendar, Instant t,
                                    std::optional<Duration> radius);

}  // namespace marvek
