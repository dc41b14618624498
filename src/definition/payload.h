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

// Every value a payload can hold. Each type has its own fixed kind byte (payload.cpp), whatever
// its place here.
using PayloadValue =
    std::variant<Window, WeeklyRule, CapacityWindow, Entry, Calendar, Definition, PointQuery,
                 RangeQuery, Timeline, std::vector<Timeline>, InstantAnalysis, RangeAnalysis,
                 Segment, WindowMatch, Trace, TraceStep>;

// The payload of one value; T is one of PayloadValue's alternatives. Composites are written and
// read without recursion, so any nesting depth is stored and restored.
template <class T>
std::string write_payload(const T& value);

PayloadValue read_payload(std::string_view bytes);

}  // namespace marvek
