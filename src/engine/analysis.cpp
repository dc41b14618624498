#include "engine/analysis.h"

#include "engine/around.h"
#include "engine/point.h"
#include "engine/segments.h"

namespace marvek {

InstantAnalysis analyze_instant(const Calendar& calendar, Instant t,
                                std::optional<Duration> radius) {
  InstantAnalysis analysis;
  analysis.instant = t;
  analysis.capacity = capacity_at(calendar, t);
  analysis.current_window = find_current_segment(calendar, t, radius, analysis.capacity > 0);
  analysis.previous_transition = previous_transition(calendar, t, radius);
  analysis.next_transition = next_transition(calendar, t, radius);
  analysis.matches = windows_at(calendar, t, radius);
  return analysis;
}

RangeAnalysis analyze_range(const Calendar& calendar, Instant start, Instant end) {
  SegmentList segments = compile_segments(calendar, start, end);
  return {{start, end}, std::move(segments)};
}

}  // namespace marvek
