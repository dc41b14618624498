/*
 * Checks that a definition survives being written as JSON and read back, by sending 2000
 * pseudo-random definitions through write_json and read_json. The generator's small helpers draw
 * from one shared random engine, so the order of the calls decides what comes out. Each definition
 * goes through the compact and the indented form, and both the value read and the text written
 * again are compared.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <string_view>

#include "definition/json.h"

namespace marvek {
namespace {

// Builds definitions with every kind of value the text has to carry: all years of the supported
// range, every fraction width, ids with quotes, backslashes, control and non-ASCII characters,
// and values that a calendar would refuse.
class DefinitionGenerator {
 public:
  explicit DefinitionGenerator(unsigned seed) : random_(seed) {}

  // Each list gets zero to three items, so empty lists are covered too. A window's end is drawn
  // independently of its start and may lie before it. Braced lists evaluate from left to right,
  // which keeps the sequence of draws fixed.
  Definition next() {
    Definition definition;
    definition.default_capacity = capacity();
    for (int n = count(); n > 0; --n) definition.open_rules.push_back(rule());
    for (int n = count(); n > 0; --n) definition.break_rules.push_back(rule());
    for (int n = count(); n > 0; --n) definition.open_windows.push_back({instant(), instant()});
    for (int n = count(); n > 0; --n) definition.closed_windows.push_back({instant(), instant()});
    for (int n = count(); n > 0; --n) {
      definition.capacity_windows.push_back({instant(), instant(), capacity()});
    }
    for (int n = count(); n > 0; --n) {
      definition.entries.push_back(
          {id(), static_cast<uint8_t>(below(256)), instant(), instant(), capacity()});
    }
    return definition;
  }

 private:
  int64_t between(int64_t low, int64_t high) {
    return std::uniform_int_distribution<int64_t>(low, high)(random_);
  }
  int64_t below(int64_t bound) { return between(0, bound - 1); }
  int count() { return static_cast<int>(below(4)); }

  int32_t capacity() {
    // The lowest value is a subtraction because 2147483648 does not fit in an int before the minus
    // sign applies.
    constexpr int32_t kEdges[] = {0, 1, -1, 2147483647, -2147483647 - 1};
    if (below(3) == 0) return kEdges[below(5)];
    return static_cast<int32_t>(between(-1000, 1000));
  }

  // Whole seconds, milliseconds, microseconds or nanoseconds.
  uint32_t nanos() {
    constexpr uint32_t kSteps[] = {1'000'000'000, 1'000'000, 1'000, 1};
    const uint32_t step = kSteps[below(4)];
    // A step of 1'000'000 gives 0 to 999 whole milliseconds; with a step of 1'000'000'000 the only
    // possible draw is 0.
    return static_cast<uint32_t>(below(1'000'000'000 / step)) * step % 1'000'000'000;
  }

  TimeOfDay time_of_day() { return {static_cast<int32_t>(below(kSecondsPerDay)), nanos()}; }

  RuleDefinition rule() { return {static_cast<uint8_t>(below(256)), time_of_day(), time_of_day()}; }

  Instant instant() {
    const int64_t days = below(2) == 0
                             ? between(kMinDay, kMaxDay)
                             : between(days_from_civil(1900, 1, 1), days_from_civil(2100, 1, 1));
    return make_instant(Date{days}, time_of_day());
  }

  std::string id() {
    // The last piece needs its explicit length: built from the literal alone, the view would stop
    // at the NUL and be empty.
    constexpr std::string_view kPieces[] = {
        "a",    "Z",    " ",      "\"",     "\\",         "/",
        "\n",   "\t",   "\b",     "\f",     "\r",         "\x01",
        "\x1f", "\x7f", "\u00e9", "\u20ac", "\U0001F600", std::string_view("\0", 1)};
    std::string text;
    for (int n = static_cast<int>(below(6)); n > 0; --n) text += kPieces[below(std::size(kPieces))];
    return text;
  }

  std::mt19937_64 random_;
};

TEST(JsonRoundTrip, GeneratedDefinitionsReadBackInBothForms) {
  DefinitionGenerator generator(20240304);
  for (int i = 0; i < 2000; ++i) {
    const Definition definition = generator.next();
    for (const bool indented : {false, true}) {
      const std::string text = write_json(definition, indented);
      const Definition read = read_json(text);
      ASSERT_EQ(read, definition) << text;
      ASSERT_EQ(write_json(read, indented), text);
    }
  }
}

}  // namespace
}  // namespace marvek
