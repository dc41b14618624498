/*
 * Formats time values through small stack buffers. format_instant splits the instant into date and
 * time of day, formats each with its own function and joins them with the separator.
 */
#include "time/text.h"

#include <cstdio>

namespace marvek {

namespace {

// Picks the shortest of the three widths that loses no digits, trying the coarsest unit first:
// 250000 is not a multiple of 1'000'000 but is one of 1000, so it becomes ".000250".
void append_fraction(std::string& out, uint32_t nanos) {
  if (nanos == 0) return;
  char buffer[16];
  if (nanos % 1'000'000 == 0) {
    std::snprintf(buffer, sizeof buffer, ".%03u", nanos / 1'000'000);
  } else if (nanos % 1000 == 0) {
    std::snprintf(buffer, sizeof buffer, ".%06u", nanos / 1000);
  } else {
    std::snprintf(buffer, sizeof buffer, ".%09u", nanos);
  }
  out += buffer;
}

}  // namespace

std::string format_date(Date date) {
  const CivilDate civil = to_civil(date);
  char buffer[32];
  if (civil.year >= 0 && civil.year <= 9999) {
    std::snprintf(buffer, sizeof buffer, "%04lld-%02u-%02u", static_cast<long long>(civil.year),
                  civil.month, civil.day);
  } else {
    // The width 5 counts the sign, so -1 becomes "-0001". The sign is also what lets parse_instant
    // read a year of more than four digits.
    std::snprintf(buffer, sizeof buffer, "%+05lld-%02u-%02u", static_cast<long long>(civil.year),
                  civil.month, civil.day);
  }
  return buffer;
}

std::string format_time_of_day(TimeOfDay time) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", time.seconds / 3600,
                time.seconds / 60 % 60, time.seconds % 60);
  std::string out = buffer;
  append_fraction(out, time.nanos);
  return out;
}

std::string format_instant(Instant t, char separator) {
  std::string out = format_date(instant_date(t));
  out += separator;
  out += format_time_of_day(instant_time(t));
  return out;
}

}  // namespace marvek
