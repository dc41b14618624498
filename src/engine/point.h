// Questions about one instant or one window, answered from the state.
#pragma once

#include <optional>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// The capacity at t, evaluated from the state without compiling and without allocating; always
// the capacity of the segment holding t in any compiled range containing t. A calendar whose
// index (calendar/index.h) is built answers from it in time independent of its lists' lengths;
// one without walks its lists.
int32_t capacity_at(const Calendar& calendar, Instant t);

// The same answer, building the missing indexes of the calendar and its components first: the
// only allocation is that build, on the first question after an edit. Repeated point questions
// (the Python methods) ask this way.
int32_t indexed_capacity_at(const Calendar& calendar, Instant t);

// Every rule occurrence, window, entry and override that contains t, regardless of precedence
// (no state match), in this order: open rules (occurrences from the day before t's date, then
// from t's date), break rules (likewise), open windows (kind OpenWindow, no capacity), closed
// windows (capacity 0), entries (Open: OpenWindow, Closed and kinds above 2: ClosedWindow, both
// without capacity; Capacity: CapacityOverride with its capacity), then capacity overrides.
// A composite lists its components' matches in order and has none of its own.
std::vector<WindowMatch> collect_matches(const Calendar& calendar, Instant t);

// The matches of the rules' occurrences placed on the day before t's date and on t's date (the
// only two that can hold t), in that order and in stored order within a day.
void append_rule_matches(const std::vector<WeeklyRule>& rules, uint8_t kind, Instant t,
                         std::vector<WindowMatch>& out);

// The match an entry gives where it holds: Open -> OpenWindow, Capacity -> CapacityOverride with
// its capacity, Closed and kinds above 2 -> ClosedWindow.
WindowMatch entry_match(const Entry& entry);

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
