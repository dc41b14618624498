// Lookup arrays of a compiled timeline, built once with it: the segments' end seconds in one
// compact array with a bucket index (base/search.h) that narrows every search to the few
// segments ending inside one bucket. Buckets are a power of two seconds wide and at most about
// twice as many as the segments, so a long timeline with few segments stays small (a thousand
// years of two segments is two buckets).
//
// A search settles the second by a branch-free bisection of the end seconds in the bucket's
// range, then places an instant among boundaries inside that second by bisecting their
// nanoseconds; nothing walks segment by segment.
//
// Example: segments ending at 08:00, 12:00 and 17:00 with t = 12:00 give position 2 (a boundary
//          belongs to the segment that starts there).
#pragma once

#include <cstdint>
#include <vector>

#include "base/search.h"
#include "results/records.h"

namespace marvek {

struct TimelineLookup {
  BucketedValues end_seconds;  // segments[i].window.end.seconds, with their buckets
};

TimelineLookup build_lookup(const SegmentList& segments);

// Position of the first segment that ends after t (segments.size() when none does); t must lie
// inside the window the lookup was built for. Segments without lookup arrays are bisected.
size_t first_ending_after(const TimelineLookup& lookup, const SegmentList& segments, Instant t);

}  // namespace marvek
