// Text forms of time values.
//
// Date: YYYY-MM-DD, a four-digit zero-padded year for 0..9999, otherwise a sign and at least
// four digits ("+10000-01-01", "-0001-12-31"). Time: HH:MM:SS plus a fraction only when the
// nanoseconds are not zero: three digits for whole milliseconds, six for whole microseconds,
// nine otherwise ("09:00:00.500", "09:00:00.000250").
//
// Example: format_instant(2024-03-04 12:30:00.25, ' ') == "2024-03-04 12:30:00.250".
#pragma once

#include <string>

#include "time/date.h"
#include "time/instant.h"
#include "time/time_of_day.h"

namespace marvek {

std::string format_date(Date date);
std::string format_time_of_day(TimeOfDay time);
// Date, the separator (' ' in reprs, 'T' in JSON), then the time of day.
std::string format_instant(Instant t, char separator);

}  // namespace marvek
