/*
 * Steps a date forward one day, refusing kMaxDay before anything is added.
 */
#include "time/date.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

Date next_day(Date date) {
  if (!has_next_day(date)) fail(FailureKind::overflow, messages::kDateOverflow);
  return {date.days + 1};
}

}  // namespace marvek
