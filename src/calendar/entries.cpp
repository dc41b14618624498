#include "calendar/entries.h"

#include <algorithm>
#include <cstdint>

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/editing.h"

namespace marvek {

namespace {

// Code points with the Unicode White_Space property.
bool is_white_space(char32_t c) {
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

// Decodes one code point of well-formed UTF-8 at `i` and advances past it.
char32_t next_code_point(std::string_view text, size_t& i) {
  const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
  const unsigned char lead = byte(i);
  if (lead < 0x80) {
    i += 1;
    return lead;
  }
  const size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t c = lead & (0x7F >> length);
  for (size_t k = 1; k < length && i + k < text.size(); ++k) c = (c << 6) | (byte(i + k) & 0x3F);
  i += length;
  return c;
}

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
    if (!is_white_space(next_code_point(id, i))) return false;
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
