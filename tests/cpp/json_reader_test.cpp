/*
 * Pins what reading a JSON definition gives: the exact message, line and column for bad text, and
 * the resulting Definition for good text. The failure tests feed tables of text and message
 * through expect_failures, which calls read_outcome on each row. The later tests compare a parsed
 * Definition with one built by hand or check its fields. Definitions and the records in them can
 * be written as objects with named members or as arrays in field order, and both forms are
 * covered. Messages are compared as whole strings, so a change of wording or of a column breaks a
 * row.
 */
#include <gtest/gtest.h>

#include <string>

#include "base/failure.h"
#include "definition/json.h"

namespace marvek {
namespace {

Instant instant(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                unsigned second = 0, uint32_t nanos = 0) {
  return make_instant(date_from_civil(year, month, day),
                      make_time_of_day(hour, minute, second, nanos));
}

// The message of the failure that reading gives, or "read" when it reads.
std::string read_outcome(std::string_view text) {
  // Only Failure is caught, so another exception type fails the running test instead of being
  // taken for a message. The kind is checked here so that each row proves it without stating it.
  try {
    read_json(text);
    return "read";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::value);
    return failure.message();
  }
}

struct FailureRow {
  std::string text;
  std::string message;
};

void expect_failures(const std::vector<FailureRow>& rows) {
  // Uses EXPECT rather than ASSERT so that one wrong row does not hide the rest, and prints the
  // input since rows carry no name.
  for (const FailureRow& row : rows) EXPECT_EQ(read_outcome(row.text), row.message) << row.text;
}

// A complete definition with its lists empty, 122 bytes long. Rows that append to it or cut it
// rely on that length: text added directly after it is reported at column 123.
const std::string kEmpty =
    R"({"defaultCapacity":1,"openRules":[],"breakRules":[],"openWindows":[],)"
    R"("closedWindows":[],"capacityWindows":[],"entries":[]})";

// Text made only of blanks gets a message without a position. Unicode blanks such as U+00A0 and
// U+3000 count here, although JSON does not accept them as whitespace: in the next test U+00A0
// before an object is an unexpected character at column 1.
TEST(JsonReaderFailures, BlankText) {
  expect_failures({
      {"", "JSON cannot be empty."},
      {"   ", "JSON cannot be empty."},
      {" \t\r\n\u00a0\u3000\u2028", "JSON cannot be empty."},
  });
}

TEST(JsonReaderFailures, TopLevelShape) {
  // Type errors for numbers, words and strings point at the last byte of the value, so null is
  // reported at column 4. A missing field is reported at the closing brace and a duplicate at the
  // closing quote of the second key. In array form a definition has exactly 7 elements: with six,
  // the closing bracket is the error, while an eighth is called trailing characters at its first
  // byte, column 22. The number -12e2 is printed by value, as -1200.0.
  expect_failures({
      {"x", "expected value at line 1 column 1"},
      {"\u00a0{}", "expected value at line 1 column 1"},
      {"1", "invalid type: integer `1`, expected struct Definition at line 1 column 1"},
      {"null", "invalid type: null, expected struct Definition at line 1 column 4"},
      {"true", "invalid type: boolean `true`, expected struct Definition at line 1 column 4"},
      {R"("x")", R"(invalid type: string "x", expected struct Definition at line 1 column 3)"},
      {"1.5", "invalid type: floating point `1.5`, expected struct Definition at line 1 column 3"},
      {"-12e2",
       "invalid type: floating point `-1200.0`, expected struct Definition at line 1 column 5"},
      {"{}", "missing field `defaultCapacity` at line 1 column 2"},
      {"[]", "invalid length 0, expected struct Definition with 7 elements at line 1 column 2"},
      {"[1,[],[],[],[],[]]",
       "invalid length 6, expected struct Definition with 7 elements at line 1 column 18"},
      {"[1,[],[],[],[],[],[],[]]", "trailing characters at line 1 column 22"},
      {"[1,[],[],[],[],[],[],]", "trailing comma at line 1 column 22"},
      {"[1,[],[],[],[],[],[] x", "expected `,` or `]` at line 1 column 22"},
      {"[1,[],[],[],[],[],[]", "EOF while parsing a list at line 1 column 20"},
      {kEmpty + " x", "trailing characters at line 1 column 124"},
      {kEmpty + "{}", "trailing characters at line 1 column 123"},
      {R"({"defaultCapacity":1)", "EOF while parsing an object at line 1 column 20"},
      {R"({"defaultCapacity":1,"defaultCapacity":1})",
       "duplicate field `defaultCapacity` at line 1 column 38"},
      {kEmpty.substr(0, kEmpty.find(R"(,"entries")")) + "}",
       "missing field `entries` at line 1 column 109"},
  });
}

// The faults sit mostly under the unknown key x, which shows that a member that will be ignored
// must still be well-formed JSON.
TEST(JsonReaderFailures, Syntax) {
  expect_failures({
      {R"({"x":})", "expected value at line 1 column 6"},
      {R"({"x":tru})", "expected ident at line 1 column 9"},
      {R"({"x":nul)", "EOF while parsing a value at line 1 column 8"},
      {R"({"x":-})", "invalid number at line 1 column 7"},
      {R"({"x":01})", "invalid number at line 1 column 7"},
      {R"({"x":1.})", "invalid number at line 1 column 8"},
      {R"({"x":1e})", "invalid number at line 1 column 8"},
      {R"({"x":1e+)", "EOF while parsing a value at line 1 column 8"},
      {R"({"x":+1})", "expected value at line 1 column 6"},
      {R"({"x" 1})", "expected `:` at line 1 column 6"},
      {R"({"x")", "EOF while parsing an object at line 1 column 4"},
      {R"({1:2})", "key must be a string at line 1 column 2"},
      {R"({"x":1,})", "trailing comma at line 1 column 8"},
      {R"({"x":1,2})", "key must be a string at line 1 column 8"},
      {R"({"x":1 "y":2})", "expected `,` or `}` at line 1 column 8"},
      {R"({"x":[1 2]})", "expected `,` or `]` at line 1 column 9"},
      {R"({"x":[1,]})", "trailing comma at line 1 column 9"},
      {R"({"x":[,1]})", "expected value at line 1 column 7"},
      {R"({"x":[1,)", "EOF while parsing a value at line 1 column 8"},
      {R"({"x":[1)", "EOF while parsing a list at line 1 column 7"},
      {R"({"x":[)", "EOF while parsing a list at line 1 column 6"},
      {"{\n", "EOF while parsing an object at line 1 column 2"},
      {"{\n  \"x\": ?\n}", "expected value at line 2 column 8"},
      {"{\"\u00e9\":?}", "expected value at line 1 column 7"},
      {"{\"x\":\"\u00e9\",\n\"y\"\n?", "expected `:` at line 3 column 1"},
  });
}

TEST(JsonReaderFailures, Strings) {
  expect_failures({
      {R"({"x":"ab)", "EOF while parsing a string at line 1 column 8"},
      {R"({"x":"a\qb"})", "invalid escape at line 1 column 9"},
      {R"({"x":"a\)", "EOF while parsing a string at line 1 column 8"},
      {R"({"x":"\u12"})", "invalid escape at line 1 column 11"},
      {R"({"x":"\u12)", "EOF while parsing a string at line 1 column 10"},
      {R"({"x":"\ud800"})", "unexpected end of hex escape at line 1 column 13"},
      {R"({"x":"\ud800\n"})", "unexpected end of hex escape at line 1 column 14"},
      {R"({"x":"\ud800)", "EOF while parsing a string at line 1 column 12"},
      {R"({"x":"\ud800\u0041"})", "lone leading surrogate in hex escape at line 1 column 18"},
      {R"({"x":"\ud800\ud800"})", "lone leading surrogate in hex escape at line 1 column 18"},
      {R"({"x":"\udc00"})", "invalid unicode code point at line 1 column 12"},
      {"{\"x\":\"a\tb\"}",
       "control character (\\u0000-\\u001F) found while parsing a string at "
       "line 1 column 8"},
      {std::string("{\"x\":\"\0\"}", 9),
       "control character (\\u0000-\\u001F) found while "
       "parsing a string at line 1 column 7"},
      {"{\"x\":\"\xff\"}", "invalid unicode code point at line 1 column 7"},
      {"{\"x\":\"\xc3\x28\"}", "invalid unicode code point at line 1 column 7"},
      {"{\"x\":\"\xed\xa0\x80\"}", "invalid unicode code point at line 1 column 7"},
      {"{\"x\":\"\xc0\xaf\"}", "invalid unicode code point at line 1 column 7"},
      {"{\"x\":\"\xf4\x90\x80\x80\"}", "invalid unicode code point at line 1 column 7"},
      {"{\"x\":\"\xe2\x82\"}", "invalid unicode code point at line 1 column 7"},
      {"\xff", "expected value at line 1 column 1"},
  });
}

TEST(JsonReaderFailures, Nesting) {
  // The prefix up to the colon is 5 bytes, so 127 opening brackets end at column 132 and the next
  // level opens at column 133. That level is refused whether it is an array or an object. With
  // 100,000 brackets the error stands at the same column, so the depth reached does not grow with
  // the input.
  const std::string open(127, '['), close(127, ']');
  expect_failures({
      // 127 arrays inside the top-level object are 128 levels: still read, then skipped.
      {R"({"x":)" + open + close + "}", "missing field `defaultCapacity` at line 1 column 260"},
      {R"({"x":)" + open + "[", "recursion limit exceeded at line 1 column 133"},
      {R"({"x":)" + open + "{", "recursion limit exceeded at line 1 column 133"},
      {R"({"x":)" + std::string(100000, '['), "recursion limit exceeded at line 1 column 133"},
  });
}

TEST(JsonReaderFailures, Integers) {
  // An integer that does not fit the field is an invalid value, while a number with a fraction or
  // exponent is an invalid type, even 1.0 and 1e2. Integers keep their exact digits up to
  // 18446744073709551615; one more turns into floating point and changes the message. 1e400 is too
  // large for a double and is out of range, whereas 1e-400 becomes 0.0 and is refused for its
  // type. Arrays and objects are reported at their opening byte, column 20, since their contents
  // are not read.
  expect_failures({
      {R"({"defaultCapacity":"x"})",
       R"(invalid type: string "x", expected i32 at line 1 column 22)"},
      {R"({"defaultCapacity":1.5})",
       "invalid type: floating point `1.5`, expected i32 at line 1 column 22"},
      {R"({"defaultCapacity":1.0})",
       "invalid type: floating point `1.0`, expected i32 at line 1 column 22"},
      {R"({"defaultCapacity":1e2})",
       "invalid type: floating point `100.0`, expected i32 at line 1 column 22"},
      {R"({"defaultCapacity":2147483648})",
       "invalid value: integer `2147483648`, expected i32 at line 1 column 29"},
      {R"({"defaultCapacity":-2147483649})",
       "invalid value: integer `-2147483649`, expected i32 at line 1 column 30"},
      {R"({"defaultCapacity":-9223372036854775808})",
       "invalid value: integer `-9223372036854775808`, expected i32 at line 1 column 39"},
      {R"({"defaultCapacity":18446744073709551615})",
       "invalid value: integer `18446744073709551615`, expected i32 at line 1 column 39"},
      {R"({"defaultCapacity":18446744073709551616})",
       "invalid type: floating point `18446744073709551616.0`, expected i32 at line 1 column 39"},
      {R"({"defaultCapacity":1e400})", "number out of range at line 1 column 24"},
      {R"({"defaultCapacity":-1e400})", "number out of range at line 1 column 25"},
      {R"({"defaultCapacity":null})", "invalid type: null, expected i32 at line 1 column 23"},
      {R"({"defaultCapacity":false})",
       "invalid type: boolean `false`, expected i32 at line 1 column 24"},
      {R"({"defaultCapacity":[]})", "invalid type: sequence, expected i32 at line 1 column 20"},
      {R"({"defaultCapacity":{}})", "invalid type: map, expected i32 at line 1 column 20"},
      {R"({"openRules":[{"day":300}]})",
       "invalid value: integer `300`, expected u8 at line 1 column 24"},
      {R"({"openRules":[{"day":-1}]})",
       "invalid value: integer `-1`, expected u8 at line 1 column 23"},
      {R"({"openRules":[{"day":"1"}]})",
       R"(invalid type: string "1", expected u8 at line 1 column 24)"},
      {R"({"openRules":[{"day":1e-400}]})",
       "invalid type: floating point `0.0`, expected u8 at line 1 column 27"},
      {R"({"entries":[{"id":"a","kind":256}]})",
       "invalid value: integer `256`, expected u8 at line 1 column 32"},
  });
}

// Lists must be arrays, and each record in them may be an object or an array of fixed length: 3
// for rules and capacity windows, 2 for windows, 5 for entries.
TEST(JsonReaderFailures, Records) {
  // Faults are reported as soon as they are met, so a row can stop at a bad or repeated member
  // without giving the rest of the definition. Names are matched by case: Day is an unknown member
  // and gets skipped, and day is then missing at the closing brace. An element too many in a rule
  // is reported where it starts, column 34 for the 4.
  expect_failures({
      {R"({"openRules":{}})", "invalid type: map, expected a sequence at line 1 column 14"},
      {R"({"openRules":"x"})",
       R"(invalid type: string "x", expected a sequence at line 1 column 16)"},
      {R"({"openRules":[1]})",
       "invalid type: integer `1`, expected struct RuleDefinition at line 1 column 15"},
      {R"({"openRules":[[]]})",
       "invalid length 0, expected struct RuleDefinition with 3 elements at line 1 column 16"},
      {R"({"openRules":[[1,"09:00"]]})",
       "invalid length 2, expected struct RuleDefinition with 3 elements at line 1 column 25"},
      {R"({"openRules":[[1,"09:00","10:00",4]]})", "trailing characters at line 1 column 34"},
      {R"({"openRules":[{"day":1,"day":2}]})", "duplicate field `day` at line 1 column 28"},
      {R"({"openRules":[{"day":1,"start":"09:00"}]})", "missing field `end` at line 1 column 39"},
      {R"({"openRules":[{"Day":1,"start":"09:00","end":"10:00"}]})",
       "missing field `day` at line 1 column 53"},
      {R"({"openWindows":[["2024-01-01T00:00:00"]]})",
       "invalid length 1, expected struct WindowDefinition with 2 elements at line 1 column 39"},
      {R"({"closedWindows":[null]})",
       "invalid type: null, expected struct WindowDefinition at line 1 column 22"},
      {R"({"capacityWindows":[[]]})",
       "invalid length 0, expected struct CapacityDefinition with 3 elements at line 1 column 22"},
      {R"({"capacityWindows":[true]})",
       "invalid type: boolean `true`, expected struct CapacityDefinition at line 1 column 24"},
      {R"({"entries":[[]]})",
       "invalid length 0, expected struct EntryDefinition with 5 elements at line 1 column 14"},
      {R"({"entries":["x"]})",
       R"(invalid type: string "x", expected struct EntryDefinition at line 1 column 15)"},
      {R"({"entries":[{"id":5}]})",
       "invalid type: integer `5`, expected a string at line 1 column 19"},
      {R"({"entries":[{"id":"a","id":"b"}]})", "duplicate field `id` at line 1 column 26"},
  });
}

TEST(JsonReaderFailures, TimeTexts) {
  // Time texts are parsed after the whole string has been read, so errors point at the closing
  // quote and not at the bad character. In the first such row the x is at column 41 and the error
  // at column 42. Out of range, as with 24:00, differs from a date that does not exist, as with
  // February 30. Year 262143 is one past the last year an instant can hold. A date without a time
  // ends too early where a date and time is wanted.
  expect_failures({
      {R"({"openRules":[{"day":1,"start":9}]})",
       "invalid type: integer `9`, expected a formatted time string at line 1 column 32"},
      {R"({"openRules":[{"day":1,"start":"09:00:00x"}]})", "trailing input at line 1 column 42"},
      {R"({"openRules":[{"day":1,"start":"24:00"}]})", "input is out of range at line 1 column 38"},
      {R"({"openRules":[{"day":1,"start":"09"}]})", "premature end of input at line 1 column 35"},
      {R"({"openRules":[{"day":1,"start":"9h00"}]})",
       "input contains invalid characters at line 1 column 37"},
      {R"({"openWindows":[{"start":"2024-02-30T00:00:00"}]})",
       "no possible date and time matching input at line 1 column 46"},
      {R"({"openWindows":[{"start":"2024-03-01 09:00:00"}]})",
       "input contains invalid characters at line 1 column 46"},
      {R"({"openWindows":[{"start":"+262143-01-01T00:00:00"}]})",
       "input is out of range at line 1 column 49"},
      {R"({"openWindows":[{"start":1}]})",
       "invalid type: integer `1`, expected a formatted date and time string at line 1 "
       "column 26"},
      {R"({"entries":[["a",0,"2024-01-01T00:00:00","2024-01-01",0]]})",
       "premature end of input at line 1 column 53"},
  });
}

// The value that both written forms below must produce. It has one record in each list and gives
// its fields differing values, so that a swapped or dropped field makes the comparison fail.
Definition sample_definition() {
  Definition definition;
  definition.default_capacity = 2;
  definition.open_rules = {{1, make_time_of_day(9, 0, 0), make_time_of_day(17, 30, 0)}};
  definition.break_rules = {{1, make_time_of_day(12, 0, 0), make_time_of_day(12, 30, 0, 500)}};
  definition.open_windows = {{instant(2024, 3, 2, 8, 0), instant(2024, 3, 2, 12, 0)}};
  definition.closed_windows = {{instant(2024, 12, 25, 0, 0), instant(2024, 12, 26, 0, 0)}};
  definition.capacity_windows = {{instant(2024, 3, 4, 8, 0), instant(2024, 3, 4, 10, 0), 5}};
  definition.entries = {{"e\u00e9", 2, instant(2024, 3, 5, 9, 0), instant(2024, 3, 5, 11, 0), 3}};
  return definition;
}

TEST(JsonReader, ObjectFormInAnyOrderWithUnknownMembers) {
  // Members come in reverse order, and the times are written loosely: 9:0 and 2024-3-4T8:0:0 lack
  // padding, one text has spaces around its parts, and .0000005 seconds must become 500
  // nanoseconds. The unknown members hold each kind of JSON value. The number 1e400 passes under
  // an unknown key, although it is refused for defaultCapacity, because a skipped number is not
  // converted.
  const std::string text = R"( {
    "entries": [{"capacity": 3, "end": "2024-03-05T11:00:00", "unknown": {"a": [1, -2.5e-3,
                 true, false, null, "\ud83d\ude00", {}]}, "start": "2024-03-05T09:00:00",
                 "kind": 2, "id": "e\u00e9"}],
    "capacityWindows": [{"capacity": 5, "start": "2024-3-4T8:0:0",
                         "end": "2024-03-04T10:00:00"}],
    "closedWindows": [{"end": "2024-12-26T00:00:00", "start": "2024-12-25T00:00:00"}],
    "openWindows": [{"start": " 2024 - 03 - 02 T 08 : 00 : 00 ", "end": "2024-03-02T12:00:00"}],
    "breakRules": [{"start": "12:00", "end": "12:30:00.0000005", "day": 1}],
    "openRules": [{"day": 1, "start": "9:0", "end": "17:30:00"}],
    "extra": 1e400,
    "defaultCapacity": 2
  } )";
  EXPECT_EQ(read_json(text), sample_definition());
}

TEST(JsonReader, ArrayFormReadsLikeObjectForm) {
  // Elements are taken by position, so the order of the fields in each record is part of the
  // format: an entry is id, kind, start, end and capacity. Reordering them would change the
  // meaning of existing texts.
  const std::string text =
      R"([2, [[1, "09:00:00", "17:30:00"]], [[1, "12:00:00", "12:30:00.000000500"]],)"
      R"( [["2024-03-02T08:00:00", "2024-03-02T12:00:00"]],)"
      R"( [["2024-12-25T00:00:00", "2024-12-26T00:00:00"]],)"
      R"( [["2024-03-04T08:00:00", "2024-03-04T10:00:00", 5]],)"
      R"( [["e\u00e9", 2, "2024-03-05T09:00:00", "2024-03-05T11:00:00", 3]]])";
  EXPECT_EQ(read_json(text), sample_definition());
}

TEST(JsonReader, DecodesEscapesInIdsAndKeys) {
  const std::string text =
      R"({"defaultC\u0061pacity":1,"openRules":[],"breakRules":[],"openWindows":[],)"
      R"("closedWindows":[],"capacityWindows":[],"entries":[{"id":)"
      R"("\"\\\/\b\f\n\r\t\u0041\u00e9\u20ac\ud83d\ude00\u0000","kind":0,)"
      R"("start":"2024-01-01T00:00:00","end":"2024-01-01T00:00:00","capacity":0}]})";
  const Definition definition = read_json(text);
  ASSERT_EQ(definition.entries.size(), 1u);
  EXPECT_EQ(definition.entries[0].id, std::string("\"\\/\b\f\n\r\tA\u00e9\u20ac\U0001F600\0", 19));
}

// Values that a calendar would refuse still read; only building a calendar checks them.
TEST(JsonReader, KeepsValuesACalendarWouldRefuse) {
  // Reading checks only that a value fits its type: day 255 fits in 8 bits, a window may end
  // before it starts, a rule may be empty, and two entries may share the id of one blank.
  const std::string text =
      R"([-1, [[7, "09:00", "09:00"]], [[255, "00:00", "23:59:59.999999999"]],)"
      R"( [["2024-01-02T00:00:00", "2024-01-01T00:00:00"]], [],)"
      R"( [["2024-01-01T00:00:00", "2024-01-02T00:00:00", -2147483648]],)"
      R"( [[" ", 3, "2024-01-01T00:00:00", "2024-01-01T00:00:00", 2147483647],)"
      R"(  [" ", 0, "0001-01-01T00:00:00", "0001-01-01T00:00:00", -0]]])";
  const Definition definition = read_json(text);
  EXPECT_EQ(definition.default_capacity, -1);
  EXPECT_EQ(definition.open_rules[0].day, 7);
  EXPECT_EQ(definition.open_rules[0].start, definition.open_rules[0].end);
  EXPECT_EQ(definition.break_rules[0].day, 255);
  EXPECT_LT(definition.open_windows[0].end, definition.open_windows[0].start);
  // Written as a subtraction because 2147483648 does not fit in int, so the lowest value cannot be
  // written as a plain negated int literal.
  EXPECT_EQ(definition.capacity_windows[0].capacity, -2147483647 - 1);
  ASSERT_EQ(definition.entries.size(), 2u);
  EXPECT_EQ(definition.entries[0].kind, 3);
  EXPECT_EQ(definition.entries[0].capacity, 2147483647);
  // The text gives -0 here, which is accepted as an integer and reads as 0.
  EXPECT_EQ(definition.entries[1].capacity, 0);
}

}  // namespace
}  // namespace marvek
