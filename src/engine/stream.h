// Segments of a calendar streamed forward from an instant. The range is compiled piece by piece,
// each piece twice as long as the one before (from one day), so a search that stops early has
// compiled little more than it read, and a search that runs to the end compiles its range in a
// few pieces. Pieces are not merged where they meet: two consecutive segments may share a
// capacity there, which no reader of a stream may take for a transition.
//
// Example: SegmentStream stream(calendar, Monday 00:00, Monday 00:00 + 30 days) compiles
//          [Mon, Tue), then [Tue, Thu), [Thu, next Mon), ... as next() runs out of segments.
#pragma once

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

class SegmentStream {
 public:
  SegmentStream(const Calendar& calendar, Instant from, Instant to);

  // The next segment in time order (each one starts where the previous one ended), or nullptr
  // after the one that ends at `to`. The pointer stays valid until the next call.
  const Segment* next();

 private:
  const Calendar& calendar_;
  Instant compiled_to_;
  Instant to_;
  Duration piece_;
  SegmentList segments_;
  size_t position_ = 0;
};

}  // namespace marvek
