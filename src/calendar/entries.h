// Identified entries: dated open, closed or capacity windows with a text id, set, replaced,
// read and removed by exact byte comparison of the id. An entry keeps its first position when
// replaced; a new id is appended; removal keeps the order of the rest.
#pragma once

#include <optional>
#include <string_view>

#include "calendar/calendar.h"

namespace marvek {

// True when the id is empty or only Unicode white space.
bool is_blank_id(std::string_view id);

// Checks, in order: not composite, id not blank ("Entry id cannot be empty."), capacity >= 0
// for kind 2, end >= start; then replaces the entry with this id in place or appends one.
void set_entry(Calendar& calendar, std::string_view id, uint8_t kind, Instant start, Instant end,
               int32_t capacity);

// Checks the id; the entry with this id, if any (never one on a composite).
std::optional<Entry> get_entry(const Calendar& calendar, std::string_view id);

// Checks composite, then the id; true when an entry was removed.
bool remove_entry(Calendar& calendar, std::string_view id);

}  // namespace marvek
