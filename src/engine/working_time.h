// Working-time arithmetic. Working time is time with capacity >= 1; capacity never weights it.
// Forward searches cover [start, searchUntil) (start + 1830 days by default). Next open time,
// adding working time and working time between two instants read the calendar's working-time
// index (engine/working_index.h); where it does not reach they walk the range as a segment stream
// (engine/stream.h) and stop at the answer, with the same result. A trace always walks, and still
// cuts its steps at the 7-day chunk ends from start, where a chunk-by-chunk walk would.
#pragma once

#include <optional>
#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

// Chunks of [from, to), the last one cut at `to`. Up to an overlap of 3.5 days a chunk is 7 days
// long and the next one starts `overlap` before its end; above that a chunk is overlap + 7 days
// long and the next one starts 7 days after it, so long overlaps still advance by whole weeks.
// Either way a run of `overlap` or more crossing one chunk's end lies whole in a later chunk.
//
// Example: overlap 1 day from Monday gives [Mon, Mon+7d), [Mon+6d, Mon+13d), ...;
//          overlap 5 days gives [Mon, Mon+12d), [Mon+7d, Mon+19d), ...
std::vector<Window> split_search_range(Instant from, Instant to, Duration overlap);

// The chunks of split_search_range one at a time, so that a search stops at the first chunk that
// answers without listing the rest.
class SearchChunks {
 public:
  SearchChunks(Instant from, Instant to, Duration overlap);
  // The next chunk, or nullopt after the last one.
  std::optional<Window> next();

 private:
  Instant cursor_;
  Instant to_;
  Duration overlap_;
  std::optional<Duration> step_;  // absent when it would not fit a Duration: the rest is one chunk
};

// The normalized windows of the segments with capacity >= minimum; the segments are in list
// order (sorted), so qualifying neighbours merge as they are met.
std::vector<Window> working_windows(const SegmentList& segments, int32_t minimum);

// search_until when given, else start + 1830 days, clamped to kMaxInstant when that sum leaves
// the supported instants (never the case for instants that come from Python).
Instant search_range_end(Instant start, std::optional<Instant> search_until);

std::optional<Instant> next_open_time(const Calendar& calendar, Instant start,
                                      std::optional<Instant> search_until);

// ValueError "Duration cannot be negative."; zero returns start; RuntimeError "The requested
// working duration was not found inside the search range." when the range runs out.
Instant add_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until);
Trace trace_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until);

// ValueError "End must be greater than or equal to start." when end < start.
Duration working_duration_between(const Calendar& calendar, Instant start, Instant end);

// The same answers without the working-time index: the streaming walk, and [start, end) compiled
// in one piece (through the calendar's point index, into pooled buffers).
std::optional<Instant> streamed_next_open_time(const Calendar& calendar, Instant start,
                                               std::optional<Instant> search_until);
Instant streamed_add_work_duration(const Calendar& calendar, Instant start, Duration duration,
                                   std::optional<Instant> search_until);
Duration compiled_working_duration_between(const Calendar& calendar, Instant start, Instant end);

}  // namespace marvek
