// Lenient reading of the text forms that time/text.h writes.
//
// White space below means any Unicode white space, possibly none.
// Instant: white space, year (1 to 4 digits, or '+' or '-' and one or more digits), white
// space, '-', white space, month (1 or 2 digits), white space, '-', white space, day (1 or 2
// digits), white space, 'T' (upper case only), white space, hour, white space, ':', white
// space, minute, white space, ':', white space, second (each 1 or 2 digits), an optional
// fraction, white space.
// Time of day: white space, hour, white space, ':', white space, minute, then optionally white
// space, ':', white space, second and the optional fraction; then white space. Without the
// seconds part the seconds are 0.
// Fraction: '.' directly after the seconds, then one or more digits; the first nine give the
// nanoseconds, further digits are ignored.
//
// Everything that text.h writes reads back. Syntax is checked first, then ranges: a month 13,
// hour 24, second 60 or a year outside -262143..262142 is out of range; a 30 February is
// impossible.
//
// Example: parse_instant("2024-3-1T9:00:00") is 2024-03-01 09:00:00;
//          parse_time_of_day("9:5") is 09:05:00; parse_time_of_day("09:00:00x") is too_long.
#pragma once

#include <cstdint>
#include <string_view>
#include <variant>

#include "time/instant.h"
#include "time/time_of_day.h"

namespace marvek {

enum class TimeTextError : uint8_t {
  out_of_range,  // a component outside its range
  impossible,    // components in range that name no date (30 February)
  invalid,       // an unexpected character where a component or separator belongs
  too_short,     // the text ends before the form is complete
  too_long,      // something other than white space follows the complete form
};

// The fixed description of each error ("input is out of range", ...).
const char* describe(TimeTextError error);

std::variant<Instant, TimeTextError> parse_instant(std::string_view text);
std::variant<TimeOfDay, TimeTextError> parse_time_of_day(std::string_view text);

}  // namespace marvek
