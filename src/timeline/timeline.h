// A calendar compiled once over a bounded range: the segments, the range and a private copy of
// the calendar (used only for window matches). Point questions bisect the segments; range
// questions slice them. Nothing is compiled again.
#pragma once

#include <optional>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

struct Timeline {
  Calendar calendar;
  SegmentList segments;
  Window window;
};

// ValueError "End must be greater than or equal to start." before anything is copied.
Timeline compile_timeline(const Calendar& calendar, Instant start, Instant end);

// A timeline from its parts (the segments compiled over `window`); the one way timelines are put
// together, also when one is restored from stored parts (whose reader checks the segments).
Timeline make_timeline(Calendar calendar, Window window, SegmentList segments);

// Position of the segment holding t (a boundary belongs to the later segment); ValueError
// "Timestamp is outside the compiled timeline." outside [window.start, window.end).
size_t locate_segment(const Timeline& timeline, Instant t);

// The segments inside [start, end), cut at its ends. Order check first, then the bounds
// ("Range is outside the compiled timeline."; both bounds inclusive).
SegmentList slice_segments(const Timeline& timeline, Instant start, Instant end);

int32_t timeline_capacity_at(const Timeline& timeline, Instant t);

// The capacities at many instants, in order; the first instant outside the window fails as
// timeline_capacity_at does. Bisects a compact, branch-free copy of the segment ends, which
// pays off from a few hundred instants on.
std::vector<int32_t> timeline_capacities_at(const Timeline& timeline,
                                            const std::vector<Instant>& instants);

// Current window = the segment; transitions never at the window's edges; matches on request.
InstantAnalysis timeline_analyze_instant(const Timeline& timeline, Instant t, bool include_matches);
RangeAnalysis timeline_analyze_range(const Timeline& timeline, Instant start, Instant end);

std::vector<Window> timeline_open_windows(const Timeline& timeline, Instant start, Instant end);
std::vector<Window> timeline_unavailable_windows(const Timeline& timeline, Instant start,
                                                 Instant end);
std::vector<Window> timeline_capacity_windows(const Timeline& timeline, Instant start, Instant end,
                                              int32_t minimum);
Duration timeline_working_duration(const Timeline& timeline, Instant start, Instant end);

// Searches the whole slice [start, search_until or window end) at once; any minimum accepted.
std::optional<Window> timeline_find_first_slot(const Timeline& timeline, Instant start,
                                               Duration duration, int32_t minimum,
                                               std::optional<Instant> search_until);

}  // namespace marvek
