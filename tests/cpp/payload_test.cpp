/*
 * Checks that calendars, timelines, windows and traces come back from their binary payload
 * unchanged, and that bad bytes end in a failure of kind value. One helper writes and reads a
 * value and insists on the same type; another turns a failed read into its message. Generated
 * calendars give breadth, while fixed cases cover extreme instants, nesting depth and damaged
 * input.
 */
#include "definition/payload.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "base/failure.h"
#include "engine/working_time.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using engine_test::at;
using engine_test::CalendarGenerator;
using engine_test::hours;

// The type expectation does not stop the test, but std::get throws on a wrong alternative, so a
// mismatch cannot pass unnoticed.
template <class T>
T round_trip(const T& value) {
  PayloadValue read = read_payload(write_payload(value));
  EXPECT_TRUE(std::holds_alternative<T>(read));
  return std::get<T>(std::move(read));
}

// Returns the failure's message, or "read" when the bytes were accepted. Exceptions of other types
// pass through and fail the test.
std::string failure_of(std::string_view bytes) {
  try {
    read_payload(bytes);
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::value);
    return failure.message();
  }
  return "read";
}

TEST(Payload, GeneratedCalendarsAndTheirTimelinesComeBackWhole) {
  CalendarGenerator generate(20240304);
  for (int i = 0; i < 300; ++i) {
    const Calendar calendar = generate.any();
    EXPECT_EQ(round_trip(calendar), calendar);
    const Window range = generate.range();
    const Timeline timeline = compile_timeline(calendar, range.start, range.end);
    const Timeline back = round_trip(timeline);
    EXPECT_EQ(back.calendar, calendar);
    EXPECT_EQ(back.segments, timeline.segments);
    EXPECT_EQ(back.window, timeline.window);
  }
}

TEST(Payload, NanosecondsAndTheWholeInstantRangeSurvive) {
  const Window everything{kMinInstant, kMaxInstant};
  EXPECT_EQ(round_trip(everything), everything);
  Calendar calendar;
  calendar.open_windows = {everything, {at(0, 8, 0, 0, 1), at(0, 9, 0, 0, 999'999'999)}};
  calendar.capacity_overrides = {{{at(0, 8, 0, 0, 7), at(0, 8, 0, 0, 8)}, 3}};
  const Timeline timeline = compile_timeline(calendar, at(0, 8), at(0, 10));
  // The window is open throughout, so only the override cuts it: before 7 ns past 8:00, the single
  // nanosecond up to 8 ns, and the rest until 10:00. Losing nanoseconds would merge or move these
  // segments.
  ASSERT_EQ(timeline.segments.size(), 3u);
  EXPECT_EQ(round_trip(timeline).segments, timeline.segments);
  const Trace trace = trace_work_duration(calendar, at(0, 0), Duration{1, 1}, std::nullopt);
  EXPECT_EQ(round_trip(trace).steps.back().window, trace.steps.back().window);
}

TEST(Payload, CompositesNestUpToTheLimit) {
  Calendar nested = engine_test::monday_with_lunch();
  // Each pass wraps the calendar once more, ending exactly at the allowed depth. One further level
  // must already fail when written.
  for (int depth = 0; depth < kMaxCalendarDepth; ++depth) {
    nested = engine_test::composite({nested, engine_test::monday_with_lunch()});
  }
  EXPECT_EQ(round_trip(nested), nested);
  const Calendar deeper = engine_test::composite({nested, Calendar{}});
  EXPECT_THROW(write_payload(deeper), Failure);
}

TEST(Payload, DamageAndUnknownVersionsAreValueFailures) {
  const std::string payload =
      write_payload(compile_timeline(engine_test::monday_with_lunch(), at(0, 0), at(1, 0)));
  EXPECT_EQ(failure_of(""), "Payload is damaged at byte 0.");
  // The first byte carries the format version, so replacing it alone is enough to be refused.
  EXPECT_EQ(failure_of(std::string(1, '\x02') + payload.substr(1)),
            "Payload format version 2 is not supported.");
  // Every proper prefix has to fail, the empty one included, so no cut may pass for a complete
  // payload.
  for (size_t cut = 0; cut < payload.size(); ++cut) {
    EXPECT_NE(failure_of(payload.substr(0, cut)), "read") << cut;
  }
  // Ten continuation bytes: a varint longer than 64 bits.
  EXPECT_EQ(failure_of(std::string("\x01\x00", 2) + std::string(10, '\xFF')),
            "Payload is damaged at byte 2.");
}

}  // namespace
}  // namespace marvek
