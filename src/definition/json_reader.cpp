// Reading a definition: each record is an object (members in any order, unknown members
// skipped, duplicates refused, all members required) or an array of its members in order with
// exactly their count. Values are checked for their JSON kind and range only; whether they make
// sense for a calendar is left to the replay in to_calendar.
#include <array>
#include <charconv>
#include <limits>
#include <string>

#include "base/failure.h"
#include "base/messages.h"
#include "definition/fields.h"
#include "definition/json.h"
#include "definition/json_cursor.h"
#include "definition/json_messages.h"
#include "time/parse.h"
#include "time/unicode.h"

namespace marvek {

namespace {

namespace msg = json_messages;

// Sign and magnitude are joined as text, since magnitudes up to 2^64 - 1 do not fit a signed
// 64-bit integer. The literal -0 keeps its sign.
std::string describe_integer(const JsonNumber& number) {
  std::string text = number.negative ? "-" : "";
  text += std::to_string(number.magnitude);
  return text;
}

// The shortest text that reads back as the same double, with ".0" added to plain integers.
std::string describe_floating(double value) {
  char buffer[64];
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  std::string text(buffer, result.ptr);
  // Only a sign and digits means the text would pass for an integer: 1.0 prints as 1 and becomes
  // 1.0, while 1e+30 already has other characters and stays.
  if (text.find_first_not_of("-0123456789") == std::string::npos) text += ".0";
  return text;
}

// The found value in "invalid type" descriptions.
std::string describe_found(JsonCursor& cursor, const JsonToken& token) {
  switch (token.kind) {
    case JsonKind::null:
      return "null";
    case JsonKind::boolean:
      return token.boolean ? "boolean `true`" : "boolean `false`";
    case JsonKind::number: {
      // This conversion can itself fail: 1e400 where a string is expected reports the number as
      // out of range, not the wrong type.
      const JsonNumber number = cursor.number_value(token);
      if (number.is_integer) return "integer `" + describe_integer(number) + "`";
      return "floating point `" + describe_floating(number.floating) + "`";
    }
    case JsonKind::string:
      return "string \"" + std::string(token.text) + "\"";
    case JsonKind::array:
      return "sequence";
    case JsonKind::object:
      return "map";
  }
  return "map";
}

[[noreturn]] void fail_type(JsonCursor& cursor, const JsonToken& token, std::string_view expected) {
  cursor.fail_at_last("invalid type: " + describe_found(cursor, token) + ", expected " +
                      std::string(expected));
}

template <class Integer>
bool fits(const JsonNumber& number) {
  if (number.negative) {
    // Widening before the negation matters for int32_t, whose minimum has no positive counterpart:
    // the limit is 2147483648. For uint8_t it is 0, so -0 passes and -1 does not.
    return number.magnitude <=
           static_cast<uint64_t>(-static_cast<int64_t>(std::numeric_limits<Integer>::min()));
  }
  return number.magnitude <= static_cast<uint64_t>(std::numeric_limits<Integer>::max());
}

template <class Integer>
Integer read_integer(JsonCursor& cursor, const char* type_name) {
  const JsonToken token = cursor.read_head();
  if (token.kind != JsonKind::number) fail_type(cursor, token, type_name);
  const JsonNumber number = cursor.number_value(token);
  // A value like 1.0 is refused by its spelling, even though it is whole; integers too long for 64
  // bits also arrive here as doubles.
  if (!number.is_integer) fail_type(cursor, token, type_name);
  if (!fits<Integer>(number)) {
    cursor.fail_at_last("invalid value: integer `" + describe_integer(number) + "`, expected " +
                        type_name);
  }
  // After the range check the magnitude is at most 2^31 for the types used here, so neither the
  // cast nor the negation can overflow.
  const auto magnitude = static_cast<int64_t>(number.magnitude);
  return static_cast<Integer>(number.negative ? -magnitude : magnitude);
}

uint8_t read_u8(JsonCursor& cursor) {
  return read_integer<uint8_t>(cursor, msg::kUnsigned8);
}
int32_t read_i32(JsonCursor& cursor) {
  return read_integer<int32_t>(cursor, msg::kSigned32);
}

// The decoded string, valid until the cursor reads the next string.
std::string_view read_string(JsonCursor& cursor, const char* expected) {
  const JsonToken token = cursor.read_head();
  if (token.kind != JsonKind::string) fail_type(cursor, token, expected);
  return token.text;
}

// The string token is complete by now, so a text that does not parse is reported at its closing
// quote.
template <class Value>
Value time_value(JsonCursor& cursor, std::variant<Value, TimeTextError> parsed) {
  if (const auto* error = std::get_if<TimeTextError>(&parsed))
    cursor.fail_at_last(describe(*error));
  return std::get<Value>(parsed);
}

TimeOfDay read_time(JsonCursor& cursor) {
  return time_value(cursor, parse_time_of_day(read_string(cursor, msg::kExpectedTime)));
}

Instant read_instant(JsonCursor& cursor) {
  return time_value(cursor, parse_instant(read_string(cursor, msg::kExpectedInstant)));
}

// Declared ahead because records and lists call each other: a record reads its members through
// read_value, and a list member reads its elements as records.
template <DescribedRecord Record>
Record read_record(JsonCursor& cursor);

void read_value(JsonCursor& cursor, uint8_t& value) {
  value = read_u8(cursor);
}
void read_value(JsonCursor& cursor, int32_t& value) {
  value = read_i32(cursor);
}
void read_value(JsonCursor& cursor, TimeOfDay& value) {
  value = read_time(cursor);
}
void read_value(JsonCursor& cursor, Instant& value) {
  value = read_instant(cursor);
}
void read_value(JsonCursor& cursor, std::string& value) {
  // Copies the text, because the view points into a buffer that the next string overwrites.
  value = read_string(cursor, msg::kExpectedString);
}

template <class Record>
void read_value(JsonCursor& cursor, std::vector<Record>& records) {
  const JsonToken token = cursor.read_head();
  if (token.kind != JsonKind::array) fail_type(cursor, token, msg::kExpectedSequence);
  for (bool first = true; cursor.next_element(first); first = false) {
    records.push_back(read_record<Record>(cursor));
  }
}

template <class Record>
void read_field(JsonCursor& cursor, size_t index, Record& record) {
  // Turns a run-time index into a typed member: the lambda is compiled for each field, choosing
  // read_value by the member's type, and runs for the one at index.
  visit_field<Record>(index, [&](const auto& field) { read_value(cursor, record.*field.member); });
}

template <class Record>
void read_array_form(JsonCursor& cursor, Record& record) {
  constexpr size_t n = kFieldCount<Record>;
  for (size_t i = 0; i < n; ++i) {
    if (!cursor.next_element(i == 0)) {
      // The closing bracket came early, so i is the number of elements present: [1] for a
      // RuleDefinition gives "invalid length 1" with 3 expected.
      cursor.fail_at_last("invalid length " + std::to_string(i) + ", expected struct " +
                          std::string(RecordFields<Record>::name) + " with " + std::to_string(n) +
                          " elements");
    }
    read_field(cursor, i, record);
  }
  cursor.end_exact_array();
}

template <class Record>
void read_object_form(JsonCursor& cursor, Record& record) {
  constexpr size_t n = kFieldCount<Record>;
  static constexpr std::array<std::string_view, n> keys = field_keys<Record>();
  std::array<bool, n> seen{};
  for (bool first = true;; first = false) {
    const std::optional<std::string_view> key = cursor.next_key(first);
    if (!key) break;
    // The key is matched before anything more is read, since a string value would overwrite its
    // text; from here on only the index is used.
    size_t i = 0;
    while (i < n && keys[i] != *key) ++i;
    if (i == n) {
      cursor.read_colon();
      cursor.skip_value();
      continue;
    }
    // The check comes before the colon is read, so the failure points at the key's closing quote.
    if (seen[i]) cursor.fail_at_last("duplicate field `" + std::string(keys[i]) + "`");
    seen[i] = true;
    cursor.read_colon();
    read_field(cursor, i, record);
  }
  for (size_t i = 0; i < n; ++i) {
    // Reported at the closing brace, for the first absent member in table order.
    if (!seen[i]) cursor.fail_at_last("missing field `" + std::string(keys[i]) + "`");
  }
}

template <DescribedRecord Record>
Record read_record(JsonCursor& cursor) {
  Record record;
  const JsonToken token = cursor.read_head();
  if (token.kind == JsonKind::array) {
    read_array_form(cursor, record);
  } else if (token.kind == JsonKind::object) {
    read_object_form(cursor, record);
  } else {
    fail_type(cursor, token, "struct " + std::string(RecordFields<Record>::name));
  }
  return record;
}

}  // namespace

Definition read_json(std::string_view text) {
  // Without this test, empty text would fail in the cursor as an early end with a position
  // instead.
  if (is_blank(text)) fail(FailureKind::value, messages::kEmptyJson);
  JsonCursor cursor(text);
  Definition definition = read_record<Definition>(cursor);
  cursor.finish();
  return definition;
}

}  // namespace marvek
