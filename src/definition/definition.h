// The plain-data form of a non-composite calendar, shaped like its JSON text. A definition
// carries no invariants: one read from JSON may hold anything; building a calendar from it
// replays every item through the validating editing paths.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "calendar/calendar.h"

namespace marvek {

struct RuleDefinition {
  uint8_t day = 0;
  TimeOfDay start;
  TimeOfDay end;
  friend bool operator==(const RuleDefinition&, const RuleDefinition&) = default;
};

struct WindowDefinition {
  Instant start;
  Instant end;
  friend bool operator==(const WindowDefinition&, const WindowDefinition&) = default;
};

struct CapacityDefinition {
  Instant start;
  Instant end;
  int32_t capacity = 0;
  friend bool operator==(const CapacityDefinition&, const CapacityDefinition&) = default;
};

struct EntryDefinition {
  std::string id;
  uint8_t kind = 0;
  Instant start;
  Instant end;
  int32_t capacity = 0;
  friend bool operator==(const EntryDefinition&, const EntryDefinition&) = default;
};

struct Definition {
  int32_t default_capacity = 1;
  std::vector<RuleDefinition> open_rules;
  std::vector<RuleDefinition> break_rules;
  std::vector<WindowDefinition> open_windows;
  std::vector<WindowDefinition> closed_windows;
  std::vector<CapacityDefinition> capacity_windows;
  std::vector<EntryDefinition> entries;
  friend bool operator==(const Definition&, const Definition&) = default;
};

// RuntimeError "Composite calendars are query-only and cannot be serialized ..." for a
// composite; otherwise every list copied unchanged.
Definition to_definition(const Calendar& calendar);

// Replays the definition on a new calendar: default capacity, open rules, break rules, open
// windows, closed windows, capacity windows, entries; the first failing element is reported.
Calendar to_calendar(const Definition& definition);

}  // namespace marvek
