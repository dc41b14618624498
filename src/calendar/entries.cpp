/*
 * Sets, reads and removes entries by id, using the calendar's entry_ids table to find positions.
 * Edits repair a table that is out of step before using it, while reads, which cannot change the
 * calendar, scan the list instead. Each change to the list is paired with a matching update of the
 * table, and the order within each pair matters.
 */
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

// The position of the entry with this id. The table of positions answers when it describes the
// list; a list changed behind the editing paths is searched from the front.
std::optional<size_t> find_entry(const Calendar& calendar, std::string_view id) {
  // Being in step means equal counts only; the ids themselves are not compared.
  if (calendar.entry_ids.in_step(calendar.entries)) {
    return calendar.entry_ids.find(calendar.entries, id);
  }
  const auto found = std::find_if(calendar.entries.begin(), calendar.entries.end(),
                                  [&](const Entry& entry) { return entry.id == id; });
  if (found == calendar.entries.end()) return std::nullopt;
  return static_cast<size_t>(found - calendar.entries.begin());
}

// Edits by id bring the table back in step first.
std::optional<size_t> find_entry_to_edit(Calendar& calendar, std::string_view id) {
  if (!calendar.entry_ids.in_step(calendar.entries)) calendar.entry_ids.rebuild(calendar.entries);
  return calendar.entry_ids.find(calendar.entries, id);
}

}  // namespace

bool is_blank_id(std::string_view id) {
  // The loop has no increment of its own: decode_utf8 moves i past each character. An empty id
  // skips the loop and counts as blank.
  for (size_t i = 0; i < id.size();) {
    if (!is_white_space(decode_utf8(id, i))) return false;
  }
  return true;
}

void set_entry(Calendar& calendar, std::string_view id, uint8_t kind, Instant start, Instant end,
               int32_t capacity) {
  begin_edit(calendar);
  check_id(id);
  if (kind == kCapacityEntry && capacity < 0) fail(FailureKind::value, messages::kNegativeCapacity);
  const Window window = make_window(start, end);
  // Looked up after every check, so a refused call leaves both list and table alone.
  const std::optional<size_t> found = find_entry_to_edit(calendar, id);
  if (found) {
    // The id and position stay the same, so the table needs no update.
    Entry& entry = calendar.entries[*found];
    entry.kind = kind;
    entry.window = window;
    entry.capacity = capacity;
  } else {
    calendar.entries.push_back({std::string(id), kind, window, capacity});
    // Must follow the push_back, since appended reads the id and position of the last entry.
    calendar.entry_ids.appended(calendar.entries);
  }
}

std::optional<Entry> get_entry(const Calendar& calendar, std::string_view id) {
  check_id(id);
  const std::optional<size_t> found = find_entry(calendar, id);
  if (!found) return std::nullopt;
  // Returns a copy, which later edits of the calendar do not affect.
  return calendar.entries[*found];
}

bool remove_entry(Calendar& calendar, std::string_view id) {
  begin_edit(calendar);
  check_id(id);
  const std::optional<size_t> found = find_entry_to_edit(calendar, id);
  if (!found) return false;
  // Must precede the erase, since removing reads the id still stored at this position. It also
  // shifts later positions down: removing 1 of 0, 1, 2 turns 2 into 1.
  calendar.entry_ids.removing(calendar.entries, *found);
  calendar.entries.erase(calendar.entries.begin() + static_cast<std::ptrdiff_t>(*found));
  return true;
}

}  // namespace marvek
