// Composite calendars: the intersection of several calendars, held as deep copies.
#pragma once

#include <vector>

#include "calendar/calendar.h"

namespace marvek {

// No calendar: ValueError "At least one calendar is required."; one calendar: that calendar
// itself (a plain copy); more: a composite whose components are the calendars, in order.
Calendar intersect(std::vector<Calendar> calendars);

}  // namespace marvek
