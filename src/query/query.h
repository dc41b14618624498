// Query handles: a calendar state bound to one instant or one range, so that many questions about
// it need not repeat their arguments. The state is shared with the source calendar, whose next
// edit copies it first, so handles never see later edits.
#pragma once

#include "calendar/calendar.h"
#include "time/duration.h"

namespace marvek {

struct PointQuery {
  SharedCalendar calendar;
  Instant instant;
};

// The range is stored as given; the questions that need end >= start check it themselves.
struct RangeQuery {
  SharedCalendar calendar;
  Instant start;
  Instant end;
};

// Whether the bound range has at least `minimum` capacity throughout: the capacity check
// ("Required capacity must be positive."), then the order check, then true for an empty range.
bool range_has_capacity(const RangeQuery& query, int32_t minimum);

// Whether work is possible throughout the bound range (order check, then true when empty).
bool range_can_work(const RangeQuery& query);

}  // namespace marvek
