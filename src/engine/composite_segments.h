// Segment compilation of a composite calendar: the smallest capacity of its components.
#pragma once

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// Compiles every component over the non-empty range and merges the lists in one sweep.
SegmentList compile_composite_segments(const Calendar& calendar, const Window& range);

}  // namespace marvek
