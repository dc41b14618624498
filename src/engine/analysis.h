// Everything known about one instant, or the compiled segments of one range, in one call.
#pragma once

#include <optional>

#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

InstantAnalysis analyze_instant(const Calendar& calendar, Instant t,
                                std::optional<Duration> radius);
RangeAnalysis analyze_range(const Calendar& calendar, Instant start, Instant end);

}  // namespace marvek
