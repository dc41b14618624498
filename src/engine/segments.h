// Segment compilation: a calendar over [start, end) becomes a gap-free sorted list of windows
// of constant capacity in which neighbours never share a capacity.
//
// Open time is open rules, open windows and open entries; closed time is break rules, closed
// windows and closed entries, and always wins. Inside open time the latest capacity override
// decides the capacity (capacity entries rank after every plain override), else the default.
// A composite takes the smallest capacity of its components.
//
// Example: open Monday 08:00-17:00 over [Monday 00:00, Tuesday 00:00) gives
//          [00:00, 08:00) 0, [08:00, 17:00) 1, [17:00, Tuesday 00:00) 0.
#pragma once

#include <vector>

#include "calendar/calendar.h"
#include "results/records.h"
#include "time/window.h"

namespace marvek {

// Open minus closed into out (cleared first), both normalized; the result is normalized too. The
// closed cursor only moves forward, so the pass is linear in both lists.
void subtract_windows(const std::vector<Window>& open, const std::vector<Window>& closed,
                      std::vector<Window>& out);

// Occurrences of the rules from the day before start's date through end's date, clipped to
// [start, end) and kept when non-empty, sorted by start then end.
std::vector<Window> expand_weekly_rules(const std::vector<WeeklyRule>& rules, Instant start,
                                        Instant end);

// Open time minus closed time over [start, end), normalized; plain calendars only. Dated windows
// are read from the calendar's index (built here when missing), so those outside the range cost
// nothing.
std::vector<Window> available_windows(const Calendar& calendar, Instant start, Instant end);

// ValueError "End must be greater than or equal to start." when end < start; empty when equal.
// Capacities come from the index's winning capacity pieces, so nothing is sorted but the rule
// occurrences of the range.
SegmentList compile_segments(const Calendar& calendar, Instant start, Instant end);

// Appends the non-empty piece with its capacity, or extends the last segment when that one ends
// where the piece starts and has the same capacity, so neighbours never share a capacity.
void append_piece(SegmentList& segments, const Window& piece, int32_t capacity);

}  // namespace marvek
