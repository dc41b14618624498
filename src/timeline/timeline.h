// A calendar compiled once over a bounded range: the segments, the range and a private copy of
// the calendar (used only for window matches). Point questions bisect the segments; range
// questions slice them. Nothing is compiled again.
#pragma once

#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "calendar/calendar.h"
#include "engine/match_index.h"
#include "results/records.h"
#include "timeline/lookup.h"

namespace marvek {

struct Timeline {
  Calendar calendar;
  SegmentList segments;
  Window window;
  TimelineLookup lookup;  // derived from segments and window by make_timeline
};

// ValueError "End must be greater than or equal to start." before anything is copied.
Timeline compile_timeline(const Calendar& calendar, Instant start, Instant end);

// A timeline as the objects holding it keep it: the compiled segments shared by every copy (their
// Timeline's own calendar stays empty), and the calendar state shared with the source calendar
// until an edit of the source copies it. Copies cost O(1) and answer as deep copies would.
struct SharedTimeline {
  SharedTimeline(std::shared_ptr<const Timeline> compiled, SharedCalendar calendar);
  // A whole timeline, its calendar moved into the shared state.
  explicit SharedTimeline(Timeline timeline);
  // The whole timeline again, its calendar copied (for writing it out).
  Timeline whole() const;

  std::shared_ptr<const Timeline> compiled;
  SharedCalendar calendar;
  // Built on the first analysis that asks for matches, shared by every copy.
  std::shared_ptr<const LazyMatchIndex> matches;
  operator const Timeline&() const { return *compiled; }  // NOLINT: lookups read the segments
};

// As compile_timeline, sharing the state instead of copying it.
SharedTimeline compile_shared_timeline(const SharedCalendar& calendar, Instant start, Instant end);

// A timeline from its parts (the segments compiled over `window`); the one way timelines are put
// together, also when one is restored from stored parts (whose reader checks the segments).
// Builds the lookup arrays.
Timeline make_timeline(Calendar calendar, Window window, SegmentList segments);

// Position of the segment holding t (a boundary belongs to the later segment); ValueError
// "Timestamp is outside the compiled timeline." outside [window.start, window.end).
size_t locate_segment(const Timeline& timeline, Instant t);

// The segments inside [start, end), cut at its ends. Order check first, then the bounds
// ("Range is outside the compiled timeline."; both bounds inclusive).
SegmentList slice_segments(const Timeline& timeline, Instant start, Instant end);

// The stored segments that meet [start, end), in place and uncut (the first may start before
// start, the last end after end); the same checks as slice_segments; empty for start == end.
std::span<const Segment> segments_meeting(const Timeline& timeline, Instant start, Instant end);

int32_t timeline_capacity_at(const Timeline& timeline, Instant t);

// The capacities at many instants, in order; the first instant outside the window fails as
// timeline_capacity_at does, before any lookup.
std::vector<int32_t> timeline_capacities_at(const Timeline& timeline,
                                            const std::vector<Instant>& instants);

// The capacity at an instant known to lie inside the window, for callers that check the window
// themselves.
inline int32_t capacity_inside(const Timeline& timeline, Instant t) {
  return timeline.segments[first_ending_after(timeline.lookup, timeline.segments, t)].capacity;
}

// Current window = the segment; transitions never at the window's edges; matches on request,
// from the calendar the timeline was compiled from.
InstantAnalysis timeline_analyze_instant(const Timeline& timeline, Instant t, bool include_matches);
InstantAnalysis timeline_analyze_instant(const Timeline& timeline, const Calendar& calendar,
                                         Instant t, bool include_matches);

InstantAnalysis timeline_analyze_instant(const SharedTimeline& timeline, Instant t,
                                         bool include_matches);

// What the calendar's windows_at gives at t with the default radius, with the state match read
// from the stored segments inside the timeline and compiled only beyond its edges; the other
// matches are collect_matches, or read through `index` when one is given.
std::vector<WindowMatch> timeline_windows_at(const Timeline& timeline, const Calendar& calendar,
                                             Instant t, const MatchIndex* index = nullptr);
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
