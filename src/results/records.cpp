/*
 * Totals the time covered by result records.
 */
#include "results/records.h"

namespace marvek {

Duration working_duration(const SegmentList& segments) {
  Duration total;
  for (const Segment& segment : segments) {
    // Capacity does not weight the sum: two hours at capacity 3 add two hours, not six.
    if (segment.capacity > 0) total = total + length(segment.window);
  }
  return total;
}

Duration consumed_duration(const Trace& trace) {
  Duration total;
  for (const TraceStep& step : trace.steps) total = total + step.duration;
  return total;
}

}  // namespace marvek
