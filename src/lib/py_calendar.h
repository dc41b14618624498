// The method groups of MarvekCalendar, one file per concern; py_calendar.cpp assembles the class.
#pragma once

#include <vector>

#include "lib/method.h"

namespace marvek::py {

inline constexpr const char* kCalendarClass = "MarvekCalendar";

std::vector<MethodEntry> calendar_editing_methods();     // py_calendar_editing.cpp
std::vector<MethodEntry> calendar_entry_methods();       // py_calendar_entries.cpp
std::vector<MethodEntry> calendar_composite_methods();   // py_calendar_composites.cpp
std::vector<MethodEntry> calendar_definition_methods();  // py_calendar_definitions.cpp

}  // namespace marvek::py
