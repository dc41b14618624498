/*
 * Answers yes-or-no capacity questions about a bound range, checking the arguments before
 * window_has_capacity does the search.
 */
#include "query/query.h"

#include "base/failure.h"
#include "base/messages.h"
#include "engine/point.h"

namespace marvek {

bool range_has_capacity(const RangeQuery& query, int32_t minimum) {
  require_positive_capacity(minimum);
  if (query.end < query.start) fail(FailureKind::value, messages::kEndBeforeStart);
  return window_has_capacity(query.calendar, {query.start, query.end}, minimum);
}

// Capacities are whole numbers, so a minimum of 1 means any capacity above zero.
bool range_can_work(const RangeQuery& query) {
  if (query.end < query.start) fail(FailureKind::value, messages::kEndBeforeStart);
  return window_has_capacity(query.calendar, {query.start, query.end}, 1);
}

}  // namespace marvek
