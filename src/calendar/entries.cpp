#include "calendar/entries.h"

#include <algorithm>
#include <cstdint>

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/editing.h"
#include "time/unicode.h"

namespace marvek {

namespace {

void check_id(std::string_view id) {
  if (is_blank_id(id)) fail(FailureKind::value, messages::kEmptyEntryId);
}

auto find_entry(auto& entries, std::string_view id) {
  return std::find_if(entries.begin(), entries.end(),
                      [&](const Entry& entry) { return entry.id == id; });
}

}  // namespace

bool is_blank_id(std::string_view id) {
  for (size_t i = 0; i < id.size();) {
    if (!is_white_space(decode_utf8(id, i))) return false;
  }
  return true;
}

void set_entry(Calendar& calendar, std::string_view id, uint8_t kind, Instant start, Instant end,
               int32_t capacity) {
  require_editable(calendar);
  check_id(id);
  if (kind == kCapacityEntry && capacity < 0) fail(FailureKind::value, messages::kNegativeCapacity);
  const Window window = make_window(start, end);
  const auto found = find_entry(calendar.entries, id);
  if (found != calendar.entries.end()) {
    found->kind = kind;
    found->window = window;
    found->capacity = capacity;
  } else {
    calendar.entries.push_back({std::string(id), kind, window, capacity});
  }
}

std::optional<Entry> get_entry(const Calendar& calendar, std::string_view id) {
  check_id(id);
  const auto found = find_entry(calendar.entries, id);
  if (found == calendar.entries.end()) return std::nullopt;
  return *found;
}

bool remove_entry(Calendar& calendar, std::string_view id) {
  require_editable(calendar);
  check_id(id);
  const auto found = find_entry(calendar.entries, id);
  if (found == calendar.entries.end()) return false;
  calendar.entries.erase(found);
  return true;
}

}  // namespace marvek
