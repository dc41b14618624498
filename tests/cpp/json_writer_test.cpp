/*
 * Pins the exact text that write_json produces in its compact and indented forms. The expected
 * strings are spelled out in full, so a change to key order, spacing, escaping or number format
 * fails here even if a reader would still accept the result. The definitions are built by hand,
 * with a small helper joining a date and a time of day into an instant.
 */
#include <gtest/gtest.h>

#include <string>

#include "definition/json.h"

namespace marvek {
namespace {

Instant instant(int64_t year, unsigned month, unsigned day, unsigned hour, unsigned minute,
                unsigned second = 0, uint32_t nanos = 0) {
  return make_instant(date_from_civil(year, month, day),
                      make_time_of_day(hour, minute, second, nanos));
}

TEST(JsonWriter, EmptyCalendarCompact) {
  // A default definition has capacity 1, and empty lists are written as [] instead of being left
  // out.
  EXPECT_EQ(write_json(Definition{}, false),
            R"({"defaultCapacity":1,"openRules":[],"breakRules":[],"openWindows":[],)"
            R"("closedWindows":[],"capacityWindows":[],"entries":[]})");
}

TEST(JsonWriter, EmptyCalendarIndentedIsNineLines) {
  EXPECT_EQ(write_json(Definition{}, true),
            "{\n"
            "  \"defaultCapacity\": 1,\n"
            "  \"openRules\": [],\n"
            "  \"breakRules\": [],\n"
            "  \"openWindows\": [],\n"
            "  \"closedWindows\": [],\n"
            "  \"capacityWindows\": [],\n"
            "  \"entries\": []\n"
            "}");
}

Definition one_of_each() {
  Definition definition;
  definition.default_capacity = -3;
  definition.open_rules = {{1, make_time_of_day(9, 0, 0), make_time_of_day(17, 30, 0)}};
  // Fractions grow in groups of three digits: 250'000'000 ns is written as .250, 1'000 ns as
  // .000001, and the 1 ns in the window below as .000000001. This break ends before it starts, and
  // the writer keeps it as given.
  definition.break_rules = {
      {6, make_time_of_day(9, 0, 0, 250'000'000), make_time_of_day(9, 0, 0, 1'000)}};
  definition.open_windows = {{instant(2024, 3, 1, 22, 0), instant(2024, 3, 2, 6, 0, 0, 1)}};
  // Year -1 is padded to -0001, and year 10000 gets an explicit plus sign.
  definition.capacity_windows = {{instant(-1, 1, 2, 3, 4, 5), instant(10000, 1, 1, 0, 0), 7}};
  definition.entries = {{"a\"b\\c\nd\u00e9\x01\x1f\x7f\b\t\f\r/", 255, instant(2024, 1, 1, 0, 0),
                         instant(2024, 1, 1, 0, 0), -2147483647 - 1}};
  return definition;
}

TEST(JsonWriter, RecordsCompact) {
  // The raw literals hold the JSON escapes just as they appear in the text. U+00E9 and DEL stand
  // in ordinary literals because the writer passes them through unescaped, while a raw literal
  // would keep their backslashes. The slash is not escaped either.
  EXPECT_EQ(
      write_json(one_of_each(), false),
      R"({"defaultCapacity":-3,)"
      R"("openRules":[{"day":1,"start":"09:00:00","end":"17:30:00"}],)"
      R"("breakRules":[{"day":6,"start":"09:00:00.250","end":"09:00:00.000001"}],)"
      R"("openWindows":[{"start":"2024-03-01T22:00:00","end":"2024-03-02T06:00:00.000000001"}],)"
      R"("closedWindows":[],)"
      R"("capacityWindows":[{"start":"-0001-01-02T03:04:05","end":"+10000-01-01T00:00:00",)"
      R"("capacity":7}],)"
      R"("entries":[{"id":"a\"b\\c\nd)"
      "\u00e9"
      R"(\u0001\u001f)"
      "\x7f"
      R"(\b\t\f\r/","kind":255,"start":"2024-01-01T00:00:00","end":"2024-01-01T00:00:00",)"
      R"("capacity":-2147483648}]})");
}

TEST(JsonWriter, RecordsIndented) {
  Definition definition;
  definition.open_rules = {{1, make_time_of_day(9, 0, 0), make_time_of_day(17, 0, 0)},
                           {2, make_time_of_day(22, 0, 0), make_time_of_day(6, 0, 0)}};
  definition.entries = {{"x", 2, instant(2024, 3, 4, 8, 0), instant(2024, 3, 4, 9, 0), 5}};
  // Each level indents by two spaces, commas stand only between items, and an empty list stays on
  // the line of its key.
  EXPECT_EQ(write_json(definition, true),
            "{\n"
            "  \"defaultCapacity\": 1,\n"
            "  \"openRules\": [\n"
            "    {\n"
            "      \"day\": 1,\n"
            "      \"start\": \"09:00:00\",\n"
            "      \"end\": \"17:00:00\"\n"
            "    },\n"
            "    {\n"
            "      \"day\": 2,\n"
            "      \"start\": \"22:00:00\",\n"
            "      \"end\": \"06:00:00\"\n"
            "    }\n"
            "  ],\n"
            "  \"breakRules\": [],\n"
            "  \"openWindows\": [],\n"
            "  \"closedWindows\": [],\n"
            "  \"capacityWindows\": [],\n"
            "  \"entries\": [\n"
            "    {\n"
            "      \"id\": \"x\",\n"
            "      \"kind\": 2,\n"
            "      \"start\": \"2024-03-04T08:00:00\",\n"
            "      \"end\": \"2024-03-04T09:00:00\",\n"
            "      \"capacity\": 5\n"
            "    }\n"
            "  ]\n"
            "}");
}

}  // namespace
}  // namespace marvek
