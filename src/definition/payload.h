// Compact binary payloads of the value types, for copies that leave the process (pickling) and
// come back. A payload is a format version byte, a kind byte naming the value type, then the
// value's fields: integers as LEB128 varints (signed ones zigzag-coded), instants and durations
// as whole seconds plus nanoseconds, text as a length and UTF-8 bytes, lists as a count and their
// items. A calendar carries its definition lists or, when composite, its components; a timeline
// its window, calendar and segments (each segment as the step from the previous boundary and a
// capacity), so nothing is compiled again on reading.
//
// Reading trusts nothing: every field is range-checked and every invariant the value's users rely
// on is checked again (calendars replay through the editing paths; a timeline's segments must be
// non-empty, in order, gap-free over its window, with capacities >= 0 that differ between
// neighbours). Any damage is ValueError "Payload is damaged at byte N."; a version this build
// does not know is ValueError "Payload format version V is not supported.".
//
// Example: read_payload(write_payload(Window{a, b})) holds Window{a, b}, in 2 + ~12 bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "calendar/calendar.h"
#include "definition/definition.h"
#include "query/query.h"
#include "results/records.h"
#include "timeline/timeline.h"

namespace marvek {

inline constexpr uint8_t kPayloadVersion = 1;

// Every value a payload can hold; the kind byte is the alternative's index.
using PayloadValue =
    std::variant<Window, WeeklyRule, CapacityWindow, Entry, Calendar, Definition, PointQuery,
                 RangeQuery, Timeline, std::vector<Timeline>, InstantAnalysis, RangeAnalysis,
                 Segment, WindowMatch, Trace, TraceStep>;

// Composites nested deeper than this are neither written nor read (ValueError), so reading
// damaged input cannot exhaust the stack.
inline constexpr int kMaxCalendarDepth = 256;

// The payload of one value; T is one of PayloadValue's alternatives. Fails (ValueError) only for
// a composite nested deeper than kMaxCalendarDepth.
template <class T>
std::string write_payload(const T& value);

PayloadValue read_payload(std::string_view bytes);

}  // namespace marvek
