/*
 * Builds weekly rules, rejecting a bad day or equal times before a rule exists.
 */
#include "time/weekly_rule.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

WeeklyRule make_weekly_rule(uint8_t day, TimeOfDay start, TimeOfDay end) {
  if (day > 6) fail(FailureKind::value, messages::kDayOutOfRange);
  // Equal times would otherwise count as running past midnight and cover 24 hours.
  if (start == end) fail(FailureKind::value, messages::kSameStartEnd);
  return {day, start, end};
}

}  // namespace marvek
