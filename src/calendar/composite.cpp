#include "calendar/composite.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

Calendar intersect(std::vector<Calendar> calendars) {
  if (calendars.empty()) fail(FailureKind::value, messages::kNoCalendars);
  if (calendars.size() == 1) return std::move(calendars.front());
  Calendar composite;
  composite.components = std::move(calendars);
  return composite;
}

}  // namespace marvek
