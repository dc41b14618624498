// Composite calendars: the intersection of several calendars. A composite shares its components'
// states with the calendars they came from; an edit of either copies first, so each behaves as
// an independent deep copy.
#pragma once

#include <vector>

#include "calendar/calendar.h"

namespace marvek {

// No calendar: ValueError "At least one calendar is required."; one calendar: that calendar
// itself (a plain copy); more: a composite whose components are the calendars, in order.
Calendar intersect(std::vector<Calendar> calendars);
// The same over shared states: nothing is copied.
SharedCalendar intersect_shared(std::vector<SharedCalendar> calendars);

// The plain calendars reached through every level of nesting, found without recursion; a
// composite's capacity is the smallest of theirs. A plain calendar is its own only leaf.
std::vector<const Calendar*> leaf_calendars(const Calendar& calendar);

}  // namespace marvek
