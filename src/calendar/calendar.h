// The calendar state: a plain value that owns everything in it. Copying a Calendar copies
// every list, every entry id and, recursively, every component, so copies never share a list.
// Two derived structures ride along and are not part of the value: the positions of the entries
// by id (calendar/entry_ids.h) and the index that point questions and compilation read
// (calendar/index.h), which copies share because it never changes once built.
//
// Lists keep insertion order and duplicates; nothing is sorted, merged or clipped when added.
// How the parts combine is decided at evaluation time (engine/segments.h). A calendar with
// components is composite: its own lists stay empty and its default capacity stays 1.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/entry_ids.h"
#include "calendar/index_slot.h"
#include "time/weekly_rule.h"
#include "time/window.h"

namespace marvek {

struct CapacityWindow {
  Window window;
  int32_t capacity = 0;  // >= 0
  friend bool operator==(const CapacityWindow&, const CapacityWindow&) = default;
};

// Kinds of identified entries. Kinds above 2 can only arrive from a definition read from JSON;
// they are stored and reported unchanged and take no part in compilation.
enum EntryKind : uint8_t { kOpenEntry = 0, kClosedEntry = 1, kCapacityEntry = 2 };

struct Entry {
  std::string id;  // UTF-8, unique in its calendar, never blank
  uint8_t kind = kOpenEntry;
  Window window;
  int32_t capacity = 0;  // meaningful for kCapacityEntry; 0 for entries set as open or closed
  friend bool operator==(const Entry&, const Entry&) = default;
};

struct Calendar {
  int32_t default_capacity = 1;
  std::vector<WeeklyRule> open_rules;
  std::vector<WeeklyRule> break_rules;
  std::vector<Window> open_windows;
  std::vector<Window> closed_windows;
  std::vector<CapacityWindow> capacity_overrides;
  std::vector<Entry> entries;
  std::vector<Calendar> components;

  // Derived; every edit keeps entry_ids in step and resets the index (calendar/editing.h).
  EntryIds entry_ids;
  IndexSlot index;

  friend bool operator==(const Calendar&, const Calendar&) = default;
};

inline bool is_composite(const Calendar& calendar) {
  return !calendar.components.empty();
}

}  // namespace marvek
