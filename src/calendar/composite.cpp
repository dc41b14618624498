/*
 * Combines calendars into a composite by holding them as components, and flattens such nesting
 * back into its plain calendars.
 */
#include "calendar/composite.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

Calendar intersect(std::vector<Calendar> calendars) {
  if (calendars.empty()) fail(FailureKind::value, messages::kNoCalendars);
  // A lone calendar stays plain, so it can still be edited.
  if (calendars.size() == 1) return std::move(calendars.front());
  Calendar composite;
  composite.components = std::move(calendars);
  return composite;
}

SharedCalendar intersect_shared(std::vector<SharedCalendar> calendars) {
  if (calendars.empty()) fail(FailureKind::value, messages::kNoCalendars);
  if (calendars.size() == 1) return std::move(calendars.front());
  Calendar composite;
  // Moves the handles, so the composite points at the very states its sources hold.
  composite.components = Components(std::move(calendars));
  return composite;
}

std::vector<const Calendar*> leaf_calendars(const Calendar& calendar) {
  std::vector<const Calendar*> leaves;
  std::vector<const Calendar*> pending{&calendar};
  while (!pending.empty()) {
    const Calendar* next = pending.back();
    pending.pop_back();
    if (!is_composite(*next)) {
      leaves.push_back(next);
      continue;
    }
    // Pushed last to first, so the stack pops them in order: components A, B yield leaves A, B.
    for (size_t i = next->components.size(); i > 0; --i)
      pending.push_back(&next->components[i - 1]);
  }
  return leaves;
}

}  // namespace marvek
