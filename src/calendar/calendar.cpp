#include "calendar/calendar.h"

namespace marvek {

SharedCalendar::SharedCalendar() : state_(std::make_shared<Calendar>()) {}

SharedCalendar::SharedCalendar(Calendar calendar)
    : state_(std::make_shared<Calendar>(std::move(calendar))) {}

Calendar& SharedCalendar::edit() {
  if (state_.use_count() > 1) state_ = std::make_shared<Calendar>(*state_);
  return *state_;
}

Components::Components(std::vector<Calendar> calendars) {
  items_.reserve(calendars.size());
  for (Calendar& calendar : calendars) items_.emplace_back(std::move(calendar));
}

// Components held by no one else are emptied before they go, so each state freed here has no
// components left to free in turn.
Components::~Components() {
  std::vector<SharedCalendar> pending = std::move(items_);
  while (!pending.empty()) {
    SharedCalendar item = std::move(pending.back());
    pending.pop_back();
    if (!item.sole_holder()) continue;
    std::vector<SharedCalendar>& inner = item.edit().components.items_;
    for (SharedCalendar& component : inner) pending.push_back(std::move(component));
    inner.clear();
  }
}

bool operator==(const Components& a, const Components& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (&a[i] != &b[i] && !(a[i] == b[i])) return false;
  }
  return true;
}

}  // namespace marvek
