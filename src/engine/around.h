// Questions around one instant, answered inside the search window
// [t - radius, t + radius) (radius 7 days when absent). The window's own ends are never
// transitions. The answers are those of the whole window's segment list, but the list is
// compiled outward from t only until the answer shows (or the window's end is reached).
#pragma once

#include <optional>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// ValueError "Search radius must be positive." for a radius <= 0; a value Failure when the
// window leaves the supported instants. Nothing is compiled in either case.
Window search_window(Instant t, std::optional<Duration> radius);

// The search window's list seen from t: the segment holding t (cut at the window's ends) with
// its capacity, and the nearest transitions strictly before and after t.
struct Surroundings {
  Window current;
  int32_t capacity = 0;
  std::optional<Instant> previous;
  std::optional<Instant> next;
};

Surroundings surroundings(const Calendar& calendar, Instant t, std::optional<Duration> radius);

// The search window's segment that holds `known`, a stretch of constant capacity whose ends are
// changes of capacity where flagged: an unflagged end is widened outward until the capacity
// changes, then the result is cut at the window's ends.
Window widen_segment(const Calendar& calendar, const Segment& known, bool start_known,
                     bool end_known, const Window& window);

// The window of the segment holding t when its openness (capacity > 0) equals `open`.
std::optional<Window> find_current_segment(const Calendar& calendar, Instant t,
                                           std::optional<Duration> radius, bool open);

std::optional<Instant> next_transition(const Calendar& calendar, Instant t,
                                       std::optional<Duration> radius);
std::optional<Instant> previous_transition(const Calendar& calendar, Instant t,
                                           std::optional<Duration> radius);
// t itself when it is a transition; else the closer of previous and next, a tie going back.
std::optional<Instant> nearest_transition(const Calendar& calendar, Instant t,
                                          std::optional<Duration> radius);

}  // namespace marvek
