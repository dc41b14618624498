// The members of each definition record, described once: the JSON key and the member, whose type
// says how the value is read and written (uint8_t, int32_t, TimeOfDay, Instant, std::string, or a
// list of another record). The JSON reader and writer and the payload codec all walk these
// tables, so a member added here is read, written and stored everywhere; the table's order is the
// order of the JSON array form, of written JSON members and of the payload's fields.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>
#include <tuple>

#include "definition/definition.h"

namespace marvek {

template <class Record, class Value>
struct Field {
  std::string_view key;
  Value Record::* member;
};

template <class Record, class Value>
constexpr Field<Record, Value> field(std::string_view key, Value Record::* member) {
  return {key, member};
}

// RecordFields<R>::name (the record's name in messages) and RecordFields<R>::fields.
template <class Record>
struct RecordFields;

template <>
struct RecordFields<RuleDefinition> {
  static constexpr std::string_view name = "RuleDefinition";
  static constexpr std::tuple fields{field("day", &RuleDefinition::day),
                                     field("start", &RuleDefinition::start),
                                     field("end", &RuleDefinition::end)};
};

template <>
struct RecordFields<WindowDefinition> {
  static constexpr std::string_view name = "WindowDefinition";
  static constexpr std::tuple fields{field("start", &WindowDefinition::start),
                                     field("end", &WindowDefinition::end)};
};

template <>
struct RecordFields<CapacityDefinition> {
  static constexpr std::string_view name = "CapacityDefinition";
  static constexpr std::tuple fields{field("start", &CapacityDefinition::start),
                                     field("end", &CapacityDefinition::end),
                                     field("capacity", &CapacityDefinition::capacity)};
};

template <>
struct RecordFields<EntryDefinition> {
  static constexpr std::string_view name = "EntryDefinition";
  static constexpr std::tuple fields{
      field("id", &EntryDefinition::id), field("kind", &EntryDefinition::kind),
      field("start", &EntryDefinition::start), field("end", &EntryDefinition::end),
      field("capacity", &EntryDefinition::capacity)};
};

template <>
struct RecordFields<Definition> {
  static constexpr std::string_view name = "Definition";
  static constexpr std::tuple fields{field("defaultCapacity", &Definition::default_capacity),
                                     field("openRules", &Definition::open_rules),
                                     field("breakRules", &Definition::break_rules),
                                     field("openWindows", &Definition::open_windows),
                                     field("closedWindows", &Definition::closed_windows),
                                     field("capacityWindows", &Definition::capacity_windows),
                                     field("entries", &Definition::entries)};
};

template <class Record>
constexpr size_t kFieldCount = std::tuple_size_v<decltype(RecordFields<Record>::fields)>;

template <class T>
concept DescribedRecord = requires { RecordFields<T>::fields; };

// Calls visit(field) for each field of Record, in order.
template <class Record, class Visit>
constexpr void for_each_field(Visit&& visit) {
  std::apply([&](const auto&... fields) { (visit(fields), ...); }, RecordFields<Record>::fields);
}

// The JSON keys of Record's fields, in order.
template <class Record>
constexpr std::array<std::string_view, kFieldCount<Record>> field_keys() {
  std::array<std::string_view, kFieldCount<Record>> keys;
  size_t at = 0;
  for_each_field<Record>([&](const auto& field) { keys[at++] = field.key; });
  return keys;
}

// Calls visit(field) for the field at `index`.
template <class Record, class Visit>
constexpr void visit_field(size_t index, Visit&& visit) {
  size_t at = 0;
  for_each_field<Record>([&](const auto& field) {
    if (at++ == index) visit(field);
  });
}

}  // namespace marvek
