#include "engine/analysis.h"

#include "engine/around.h"
#include "engine/point.h"
#include "engine/segments.h"

namespace marvek {

// One outward search gives the current window and both transitions; the state match is that
// same current window, followed by the calendar's own matches.
InstantAnalysis analyze_instant(const Calendar& calendar, Instant t,
                                std::optional<Duration> radius) {
  InstantAnalysis analysis;
  analysis.instant = t;
  analysis.capacity = capacity_at(calendar, t);
  const Surroundings found = surroundings(calendar, t, radius);
  analysis.current_window = found.current;
  analysis.previous_transition = found.previous;
  analysis.next_transition = found.next;
  analysis.matches.push_back(
      {analysis.capacity > 0 ? kAvailable : kUnavailable, found.current, analysis.capacity});
  for (WindowMatch& match : collect_matches(calendar, t)) analysis.matches.push_back(match);
  return analysis;
}

RangeAnalysis analyze_range(const Calendar& calendar, Instant start, Instant end) {
  SegmentList segments = compile_segments(calendar, start, end);
  return {{start, end}, std::move(segments)};
}

}  // namespace marvek
