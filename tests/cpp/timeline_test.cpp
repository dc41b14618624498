/*
 * Checks the answers of a compiled timeline in two ways. Fixed cases compile a single known
 * Monday, an empty range, a composite calendar or a hand-built segment list, and compare points,
 * ranges, listings and slot searches with tables worked out by hand. A property test then draws
 * calendars from a seeded generator, compiles a range of each one and puts the same questions to
 * the timeline and to the calendar. Inside the range the two must agree; outside it the timeline
 * must fail with an exact message, so the message texts are part of the tested behaviour.
 */
#include "timeline/timeline.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/failure.h"
#include "calendar/composite.h"
#include "calendar/editing.h"
#include "engine/around.h"
#include "engine/listings.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/working_time.h"

namespace marvek {
namespace {

// The fixture's rules name day 1, which matches this date's weekday. Another weekday here would
// leave the compiled day closed and break the expected tables.
constexpr Date kMonday = date_from_civil(2024, 3, 4);
constexpr Duration kHour{3600, 0};

// Monday 2024-03-04 at the given time; hour 24 is Tuesday 00:00.
Instant mon(unsigned hour, unsigned minute = 0) {
  // The offset is added to midnight instead of being built as a time of day, so hours past 23 roll
  // into later days: mon(25) is Tuesday 01:00 and mon(48) is Wednesday 00:00.
  return make_instant(kMonday, {}) + Duration{hour * 3600 + minute * 60, 0};
}

// Passes only when the call throws a Failure of kind value with exactly this text. A call that
// returns reaches ADD_FAILURE, and an exception of another type is not caught here, so it fails
// the test by escaping.
void expect_failure(const std::function<void()>& call, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "expected: " << message;
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::value);
    EXPECT_EQ(failure.message(), message);
  }
}

// Points, ranges and reversed ends have different texts. The tests that give two errors at once
// rely on this to see which check ran first.
const std::string kOutsideTimestamp = "Timestamp is outside the compiled timeline.";
const std::string kOutsideRange = "Range is outside the compiled timeline.";
const std::string kReversed = "End must be greater than or equal to start.";

// Open Monday 08:00-17:00 with a break 12:00-13:00, compiled over the whole Monday.
class MondayTimeline : public testing::Test {
 protected:
  // GoogleTest builds a new fixture for each test, so a test may edit calendar_ without touching
  // the others. The rules must be in place before compiling, because the timeline works on its own
  // copy of the calendar.
  MondayTimeline() {
    add_open_rule(calendar_, 1, make_time_of_day(8, 0, 0), make_time_of_day(17, 0, 0));
    add_break_rule(calendar_, 1, make_time_of_day(12, 0, 0), make_time_of_day(13, 0, 0));
    timeline_ = compile_timeline(calendar_, mon(0), mon(24));
  }

  // Kept beside the timeline so that tests can edit the source calendar or compare it with the
  // copy.
  Calendar calendar_;
  Timeline timeline_;
};

TEST_F(MondayTimeline, HoldsTheCompiledSegmentsAndTheRange) {
  // Segments are half-open and follow one another without gaps: closed time is stored too, as
  // capacity 0. The open parts have capacity 1 although the fixture sets no capacity, so 1 is the
  // default.
  const SegmentList expected = {{{mon(0), mon(8)}, 0},
                                {{mon(8), mon(12)}, 1},
                                {{mon(12), mon(13)}, 0},
                                {{mon(13), mon(17)}, 1},
                                {{mon(17), mon(24)}, 0}};
  EXPECT_EQ(timeline_.segments, expected);
  EXPECT_EQ(timeline_.window, (Window{mon(0), mon(24)}));
  EXPECT_EQ(timeline_.calendar, calendar_);
}

TEST_F(MondayTimeline, CompileRefusesAReversedRange) {
  expect_failure([&] { compile_timeline(calendar_, mon(24), mon(0)); }, kReversed);
}

TEST_F(MondayTimeline, EditsAfterCompilingDoNotReachTheTimeline) {
  // Closing the whole Monday would turn the capacity at 09:00 to 0 and the working time to zero if
  // the timeline still read this calendar. It keeps 1 and 4 + 4 = 8 hours.
  add_closed_window(calendar_, mon(0), mon(24));
  EXPECT_EQ(timeline_capacity_at(timeline_, mon(9)), 1);
  EXPECT_EQ(timeline_working_duration(timeline_, mon(0), mon(24)), (Duration{8 * 3600, 0}));
  EXPECT_TRUE(timeline_.calendar.closed_windows.empty());
}

struct CapacityCase {
  Instant instant;
  int32_t expected;
};

TEST_F(MondayTimeline, CapacityAtBelongsToTheSegmentStartingThere) {
  // Both sides of a boundary are asked: one nanosecond before 12:00 still belongs to the
  // 08:00-12:00 segment, while 12:00 itself already belongs to the break. The last row is the
  // final nanosecond the window contains.
  const CapacityCase cases[] = {
      {mon(0), 0},  {mon(8), 1},  {mon(12) - Duration{0, 1}, 1}, {mon(12), 0},
      {mon(13), 1}, {mon(17), 0}, {mon(24) - Duration{0, 1}, 0},
  };
  for (const CapacityCase& c : cases)
    EXPECT_EQ(timeline_capacity_at(timeline_, c.instant), c.expected);
}

TEST_F(MondayTimeline, PointQuestionsOutsideTheWindowFail) {
  // The window is half-open, so its end, mon(24), is refused as a point just like an instant 1000
  // ns before the start or a whole day later.
  for (const Instant t : {mon(24), mon(0) - Duration{0, 1000}, mon(48)}) {
    expect_failure([&] { timeline_capacity_at(timeline_, t); }, kOutsideTimestamp);
    expect_failure([&] { timeline_analyze_instant(timeline_, t, false); }, kOutsideTimestamp);
  }
}

// One instant with the analysis expected for it; an empty optional means that no transition lies
// inside the compiled window on that side.
struct AnalysisCase {
  Instant instant;
  int32_t capacity;
  Window current;
  std::optional<Instant> previous;
  std::optional<Instant> next;
};

TEST_F(MondayTimeline, InstantAnalysisStopsAtTheWindowEdges) {
  // A previous transition lies strictly before the instant: at 13:00 it is 12:00, not 13:00. The
  // window's own edges are not transitions, so 08:00 has nothing before it and 20:00 has nothing
  // after it, although segments begin at 00:00 and end at 24:00.
  const AnalysisCase cases[] = {
      {mon(10), 1, {mon(8), mon(12)}, mon(8), mon(12)},
      {mon(8), 1, {mon(8), mon(12)}, std::nullopt, mon(12)},  // only the window start before
      {mon(0), 0, {mon(0), mon(8)}, std::nullopt, mon(8)},
      {mon(7), 0, {mon(0), mon(8)}, std::nullopt, mon(8)},
      {mon(12), 0, {mon(12), mon(13)}, mon(8), mon(13)},
      {mon(13), 1, {mon(13), mon(17)}, mon(12), mon(17)},
      {mon(20), 0, {mon(17), mon(24)}, mon(17), std::nullopt},
  };
  for (const AnalysisCase& c : cases) {
    const InstantAnalysis analysis = timeline_analyze_instant(timeline_, c.instant, false);
    EXPECT_EQ(analysis.instant, c.instant);
    EXPECT_EQ(analysis.capacity, c.capacity);
    EXPECT_EQ(analysis.current_window, c.current);
    EXPECT_EQ(analysis.previous_transition, c.previous);
    EXPECT_EQ(analysis.next_transition, c.next);
    // The flag passed above is false, so the list stays empty even at instants that the rules
    // cover.
    EXPECT_TRUE(analysis.matches.empty());
  }
}

TEST_F(MondayTimeline, MatchesOnlyOnRequestFromTheCalendarCopy) {
  // 12:30 lies in the open rule's hours and in the break. The matches must be those the calendar
  // gives, with the break's unavailable window first.
  const InstantAnalysis analysis = timeline_analyze_instant(timeline_, mon(12, 30), true);
  EXPECT_EQ(analysis.matches, windows_at(calendar_, mon(12, 30), std::nullopt));
  // A fatal check, so the element below is not read from a list of the wrong size.
  ASSERT_EQ(analysis.matches.size(), 3u);
  EXPECT_EQ(analysis.matches[0], (WindowMatch{kUnavailable, {mon(12), mon(13)}, 0}));
}

TEST_F(MondayTimeline, RangeAnalysisSlicesTheStoredSegments) {
  // The slice cuts the outer segments to the range: 08:00-12:00 becomes 10:00-12:00 and
  // 13:00-17:00 becomes 13:00-14:00. That leaves 2 + 1 = 3 working hours around the break.
  const RangeAnalysis analysis = timeline_analyze_range(timeline_, mon(10), mon(14));
  EXPECT_EQ(analysis.window, (Window{mon(10), mon(14)}));
  const SegmentList expected = {
      {{mon(10), mon(12)}, 1}, {{mon(12), mon(13)}, 0}, {{mon(13), mon(14)}, 1}};
  EXPECT_EQ(analysis.segments, expected);
  EXPECT_EQ(working_duration(analysis.segments), (Duration{3 * 3600, 0}));
}

TEST_F(MondayTimeline, RangesAreCheckedInOrderThenAgainstTheWindow) {
  const Instant sunday_23 = mon(0) - kHour;
  // Rows with ordered ends leave the window by an hour or by 1000 ns and get the range message.
  // The last row runs from Tuesday 06:00 back to Sunday 23:00, so both checks would refuse it, and
  // the reversal must be reported.
  const struct {
    Instant start;
    Instant end;
    std::string message;
  } cases[] = {
      {sunday_23, mon(1), kOutsideRange},
      {mon(0) - Duration{0, 1000}, mon(24), kOutsideRange},
      {mon(0), mon(24) + Duration{0, 1000}, kOutsideRange},
      {mon(2), mon(1), kReversed},
      {mon(30), sunday_23, kReversed},  // reversed and outside at once
  };
  // The six range functions must share the same checks in the same order, so each row goes through
  // all of them.
  for (const auto& c : cases) {
    expect_failure([&] { slice_segments(timeline_, c.start, c.end); }, c.message);
    expect_failure([&] { timeline_analyze_range(timeline_, c.start, c.end); }, c.message);
    expect_failure([&] { timeline_open_windows(timeline_, c.start, c.end); }, c.message);
    expect_failure([&] { timeline_unavailable_windows(timeline_, c.start, c.end); }, c.message);
    // The minimum of 1 is valid on purpose: a minimum below 1 is refused before the range is
    // looked at and would hide the range message.
    expect_failure([&] { timeline_capacity_windows(timeline_, c.start, c.end, 1); }, c.message);
    expect_failure([&] { timeline_working_duration(timeline_, c.start, c.end); }, c.message);
  }
}

TEST_F(MondayTimeline, RangesMayTouchBothWindowEdges) {
  // As a range end, mon(24) is allowed, even for an empty range, although the same instant is
  // refused as a point. An empty range gives no segments and a zero duration.
  EXPECT_EQ(slice_segments(timeline_, mon(0), mon(24)), timeline_.segments);
  EXPECT_TRUE(slice_segments(timeline_, mon(24), mon(24)).empty());
  EXPECT_TRUE(slice_segments(timeline_, mon(0), mon(0)).empty());
  EXPECT_EQ(timeline_working_duration(timeline_, mon(24), mon(24)), Duration{});
  EXPECT_EQ(timeline_working_duration(timeline_, mon(10), mon(10)), Duration{});
}

TEST_F(MondayTimeline, Listings) {
  using Windows = std::vector<Window>;
  EXPECT_EQ(timeline_open_windows(timeline_, mon(0), mon(24)),
            (Windows{{mon(8), mon(12)}, {mon(13), mon(17)}}));
  EXPECT_EQ(timeline_unavailable_windows(timeline_, mon(0), mon(24)),
            (Windows{{mon(0), mon(8)}, {mon(12), mon(13)}, {mon(17), mon(24)}}));
  // Listed windows are clipped to the question, so the first starts at 09:00 and the last ends at
  // 14:00. Nothing in this timeline exceeds capacity 1, so a minimum of 2 lists nothing.
  EXPECT_EQ(timeline_capacity_windows(timeline_, mon(9), mon(14), 1),
            (Windows{{mon(9), mon(12)}, {mon(13), mon(14)}}));
  EXPECT_TRUE(timeline_capacity_windows(timeline_, mon(0), mon(24), 2).empty());
  EXPECT_EQ(timeline_working_duration(timeline_, mon(0), mon(24)), (Duration{8 * 3600, 0}));
}

TEST_F(MondayTimeline, CapacityWindowsCheckTheMinimumBeforeTheRange) {
  const std::string message = "Required capacity must be positive.";
  // The second call also has a reversed range and the third one reaches past the window, yet the
  // message about the minimum must win in both.
  expect_failure([&] { timeline_capacity_windows(timeline_, mon(0), mon(24), 0); }, message);
  expect_failure([&] { timeline_capacity_windows(timeline_, mon(24), mon(0), -1); }, message);
  expect_failure([&] { timeline_capacity_windows(timeline_, mon(0), mon(48), 0); }, message);
}

// One slot search. Without search_until the search runs to the end of the compiled window; an
// empty expected value means that no slot fits.
struct SlotCase {
  Instant start;
  Duration duration;
  int32_t minimum;
  std::optional<Instant> search_until;
  std::optional<Window> expected;
};

TEST_F(MondayTimeline, FindFirstSlotSearchesTheWholeSlice) {
  // A slot has to fit in one unbroken stretch. From 08:30 only 3.5 hours remain before the break,
  // so 4 hours move to 13:00-17:00, and 8 hours fit nowhere although the day holds 8 working
  // hours. A minimum of 0 or less accepts closed time too, so 24 hours span the whole day. A
  // zero-length slot still needs an instant of enough capacity: from 05:00 it lands on 08:00, and
  // from 18:00 there is none.
  const SlotCase cases[] = {
      {mon(8, 30), Duration{4 * 3600, 0}, 1, std::nullopt, Window{mon(13), mon(17)}},
      {mon(8, 30), Duration{8 * 3600, 0}, 1, std::nullopt, std::nullopt},
      {mon(8), Duration{4 * 3600, 0}, 1, std::nullopt, Window{mon(8), mon(12)}},
      {mon(0), Duration{3600, 0}, 0, std::nullopt, Window{mon(0), mon(1)}},  // any minimum accepted
      {mon(0), Duration{24 * 3600, 0}, -5, std::nullopt, Window{mon(0), mon(24)}},
      {mon(8, 30), Duration{0, 0}, 1, std::nullopt, Window{mon(8, 30), mon(8, 30)}},
      {mon(5), Duration{0, 0}, 1, std::nullopt, Window{mon(8), mon(8)}},
      {mon(18), Duration{0, 0}, 1, std::nullopt, std::nullopt},
      {mon(13), Duration{4 * 3600, 0}, 1, mon(17), Window{mon(13), mon(17)}},
      {mon(13), Duration{4 * 3600, 0}, 1, mon(16), std::nullopt},
      {mon(10), Duration{3600, 0}, 2, std::nullopt, std::nullopt},
      {mon(24), Duration{0, 0}, 1, std::nullopt, std::nullopt},
  };
  for (const SlotCase& c : cases) {
    // The start and duration are printed on a mismatch because the loop runs many rows through one
    // assertion.
    EXPECT_EQ(timeline_find_first_slot(timeline_, c.start, c.duration, c.minimum, c.search_until),
              c.expected)
        << c.start.seconds << " " << c.duration.seconds;
  }
}

TEST_F(MondayTimeline, FindFirstSlotChecksTheDurationBeforeTheRange) {
  // The nanoseconds count upwards from the seconds, so this is -1 s + 999,999,999 ns, one
  // nanosecond below zero. Its search also ends before it starts, which shows that the duration is
  // checked first.
  const Duration negative{-1, 999'999'999};
  expect_failure([&] { timeline_find_first_slot(timeline_, mon(9), negative, 1, mon(8)); },
                 "Duration cannot be negative.");
  expect_failure([&] { timeline_find_first_slot(timeline_, mon(8, 30), kHour, 1, mon(8)); },
                 kReversed);
  expect_failure([&] { timeline_find_first_slot(timeline_, mon(8), kHour, 1, mon(25)); },
                 kOutsideRange);
  // The empty braces stand for no search limit, so here it is the start, Sunday 23:00, that lies
  // outside.
  expect_failure([&] { timeline_find_first_slot(timeline_, mon(0) - kHour, kHour, 1, {}); },
                 kOutsideRange);
}

TEST(Timeline, EmptyRangeAnswersRangesAndRefusesPoints) {
  Calendar calendar;
  add_weekday_open_rules(calendar, make_time_of_day(8, 0, 0), make_time_of_day(17, 0, 0));
  // 10:00 is open time, so the empty answers below come from the range and not from the calendar.
  // A window from 10:00 to 10:00 contains no instant, so even its own start is refused as a point.
  const Timeline timeline = compile_timeline(calendar, mon(10), mon(10));
  EXPECT_EQ(timeline.window, (Window{mon(10), mon(10)}));
  EXPECT_TRUE(timeline.segments.empty());
  expect_failure([&] { timeline_capacity_at(timeline, mon(10)); }, kOutsideTimestamp);
  expect_failure([&] { timeline_analyze_instant(timeline, mon(10), true); }, kOutsideTimestamp);
  EXPECT_TRUE(timeline_analyze_range(timeline, mon(10), mon(10)).segments.empty());
  EXPECT_TRUE(timeline_open_windows(timeline, mon(10), mon(10)).empty());
  EXPECT_TRUE(timeline_unavailable_windows(timeline, mon(10), mon(10)).empty());
  EXPECT_EQ(timeline_working_duration(timeline, mon(10), mon(10)), Duration{});
  // A zero-length slot also needs an instant inside the window, so the search ends without a
  // result instead of returning 10:00-10:00.
  EXPECT_EQ(timeline_find_first_slot(timeline, mon(10), Duration{}, 1, std::nullopt), std::nullopt);
}

TEST(Timeline, CompositeTimelineHoldsTheCompositeSegments) {
  // The calendars are open together only from 12:00 to 17:00, and that stretch has the smaller of
  // the capacities 3 and 2. The rest of the day is one closed segment on either side.
  Calendar a;
  add_open_rule(a, 1, make_time_of_day(8, 0, 0), make_time_of_day(17, 0, 0));
  set_default_capacity(a, 3);
  Calendar b;
  add_open_rule(b, 1, make_time_of_day(12, 0, 0), make_time_of_day(20, 0, 0));
  set_default_capacity(b, 2);
  const Calendar composite = intersect({a, b});
  const Timeline timeline = compile_timeline(composite, mon(0), mon(24));
  EXPECT_EQ(timeline.segments, compile_segments(composite, mon(0), mon(24)));
  const SegmentList expected = {
      {{mon(0), mon(12)}, 0}, {{mon(12), mon(17)}, 2}, {{mon(17), mon(24)}, 0}};
  EXPECT_EQ(timeline.segments, expected);
  EXPECT_EQ(timeline.calendar, composite);
}

// Hand-built lists reach the paths that a compiled list never takes.
TEST(Timeline, SliceMergesTouchingPiecesOfEqualCapacity) {
  // The first two segments touch at 01:00 and both have capacity 2. The slice must join them into
  // 00:30-02:00 and keep the capacity-1 piece separate, cut at 02:30.
  const Timeline timeline{{},
                          {{{mon(0), mon(1)}, 2}, {{mon(1), mon(2)}, 2}, {{mon(2), mon(3)}, 1}},
                          {mon(0), mon(3)},
                          {}};
  const SegmentList expected = {{{mon(0, 30), mon(2)}, 2}, {{mon(2), mon(2, 30)}, 1}};
  EXPECT_EQ(slice_segments(timeline, mon(0, 30), mon(2, 30)), expected);
}

TEST(Timeline, LocateRefusesAnInstantInAGap) {
  // The window covers 00:00-03:00 but no segment covers 01:00-02:00. Being inside the window is
  // therefore not enough: the lookup must also check the end of the segment it finds.
  const Timeline timeline{{}, {{{mon(0), mon(1)}, 1}, {{mon(2), mon(3)}, 1}}, {mon(0), mon(3)}, {}};
  EXPECT_EQ(locate_segment(timeline, mon(2)), 1u);
  expect_failure([&] { locate_segment(timeline, mon(1, 30)); }, kOutsideTimestamp);
}

// Small adversarial calendars: overnight rules, rules ending at midnight, touching, overlapping
// and empty windows, capacity-0 overrides, entries of every kind and composites.
class CalendarGenerator {
 public:
  // The calendar, range and instants all come from this one stream, so a seed repeats a failing
  // case with the same toolchain. Adding, removing or moving a draw changes what follows it for
  // every seed.
  explicit CalendarGenerator(uint32_t seed) : random_(seed) {}

  // Both bounds are included, so a test such as uniform(0, 5) == 0 holds for one draw in six.
  int uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  // Quarter hours, now and then off by a few nanoseconds.
  Instant instant_near(Instant origin, int max_days) {
    // A day has 96 quarter hours, so the result runs from one hour before the origin to max_days
    // after it. The start before the origin lets items reach into a range from outside.
    Instant t = origin + Duration{int64_t{uniform(-4, max_days * 96)} * 900, 0};
    if (uniform(0, 5) == 0) t = t + Duration{0, static_cast<uint32_t>(uniform(1, 999))};
    return t;
  }

  Window window_near(Instant origin, int max_days) {
    const Instant start = instant_near(origin, max_days);
    // One window in five is empty; the others last from 15 minutes to 288 quarter hours, which is
    // three days.
    const int quarters = uniform(0, 4) == 0 ? 0 : uniform(1, 3 * 96);
    return {start, start + Duration{int64_t{quarters} * 900, 0}};
  }

  TimeOfDay time_of_day() { return make_time_of_day(uniform(0, 23), uniform(0, 3) * 15, 0); }

  WeeklyRule rule() {
    const TimeOfDay start = time_of_day();
    // One rule in six ends at midnight, the default TimeOfDay, so that ending occurs far more
    // often than random times would give.
    TimeOfDay end = uniform(0, 5) == 0 ? TimeOfDay{} : time_of_day();
    // The rule is filled in directly, so equal times must be avoided here; make_weekly_rule
    // refuses them. The end moves to the next full hour: a start of 08:45 is 31,500 s, hour 8, and
    // gives 09:00, while 23:30 wraps to 00:00.
    if (end == start) end = make_time_of_day((start.seconds / 3600 + 1) % 24, 0, 0);
    return {static_cast<uint8_t>(uniform(0, 6)), start, end};
  }

  Calendar plain(Instant origin) {
    Calendar calendar;
    // One calendar in seven has a default capacity of 0, so its open rules alone provide no
    // capacity.
    calendar.default_capacity = uniform(0, 6) == 0 ? 0 : uniform(1, 3);
    // The count is drawn once, in the loop's initializer, and then counted down. Drawing it in the
    // condition would take a new number on every pass.
    for (int i = uniform(0, 12); i > 0; --i) calendar.open_rules.push_back(rule());
    for (int i = uniform(0, 3); i > 0; --i) calendar.break_rules.push_back(rule());
    for (int i = uniform(0, 3); i > 0; --i)
      calendar.open_windows.push_back(window_near(origin, 10));
    for (int i = uniform(0, 3); i > 0; --i)
      calendar.closed_windows.push_back(window_near(origin, 10));
    for (int i = uniform(0, 4); i > 0; --i) {
      calendar.capacity_overrides.push_back({window_near(origin, 10), uniform(0, 4)});
    }
    for (int i = uniform(0, 4); i > 0; --i) {
      const uint8_t kind = static_cast<uint8_t>(uniform(0, 2));
      // Only a capacity entry gets a drawn capacity; the other two kinds carry 0.
      calendar.entries.push_back({"entry " + std::to_string(i), kind, window_near(origin, 10),
                                  kind == kCapacityEntry ? uniform(0, 4) : 0});
    }
    return calendar;
  }

  // Up to eight days, now and then empty.
  Window range_near(Instant origin) {
    const Instant start = instant_near(origin, 3);
    // One range in twelve is empty. With a start at most three days after the origin, a range ends
    // by about day 11, while dated items start up to day 10 and so fall both inside and outside
    // it.
    const int quarters = uniform(0, 11) == 0 ? 0 : uniform(1, 8 * 96);
    return {start, start + Duration{int64_t{quarters} * 900, 0}};
  }

  Calendar any(Instant origin) {
    // Four calendars in five are plain; the rest are composites of two or three plain ones.
    if (uniform(0, 4) != 0) return plain(origin);
    std::vector<Calendar> components;
    for (int i = uniform(2, 3); i > 0; --i) components.push_back(plain(origin));
    return intersect(std::move(components));
  }

 private:
  // Every draw advances this state, which is why the drawing methods are not const.
  std::mt19937 random_;
};

// Every answer of a timeline equals the calendar's own answer for the same instant or range.
TEST(TimelineProperty, AgreesWithTheCalendarInsideItsRange) {
  const Instant origin = mon(0);
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    // Names the seed in a failure message, so that the failing calendar can be generated again.
    SCOPED_TRACE("seed " + std::to_string(seed));
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.any(origin);
    const Window range = generate.range_near(origin);
    const Timeline timeline = compile_timeline(calendar, range.start, range.end);
    // The segments decide which instants are asked next, so a mismatch here ends the test at once.
    ASSERT_EQ(timeline.segments, compile_segments(calendar, range.start, range.end));

    std::vector<Instant> instants;
    // The first instant and the last nanosecond of each segment are where a lookup that is off by
    // one would pick the neighbour.
    for (const Segment& segment : timeline.segments) {
      instants.push_back(segment.window.start);
      instants.push_back(segment.window.end - Duration{0, 1});
    }
    // These instants reach day 12, past the end of any generated range, so the loop below also
    // meets instants that must be refused.
    for (int i = 0; i < 40; ++i) instants.push_back(generate.instant_near(origin, 12));
    std::vector<Instant> inside;
    std::vector<int32_t> capacities;
    for (const Instant t : instants) {
      if (!contains(range, t)) continue;
      inside.push_back(t);
      capacities.push_back(timeline_capacity_at(timeline, t));
    }
    // The batch call must give the same capacities as the single calls, in the order of the input.
    ASSERT_EQ(timeline_capacities_at(timeline, inside), capacities);
    // The range end is the first instant past the window. One such instant must fail the whole
    // batch, even when valid ones stand before it.
    inside.push_back(range.end);
    expect_failure([&] { timeline_capacities_at(timeline, inside); }, kOutsideTimestamp);
    for (const Instant t : instants) {
      if (!contains(range, t)) {
        expect_failure([&] { timeline_capacity_at(timeline, t); }, kOutsideTimestamp);
        continue;
      }
      ASSERT_EQ(timeline_capacity_at(timeline, t), capacity_at(calendar, t)) << t.seconds;
      const bool include_matches = generate.uniform(0, 7) == 0;
      const InstantAnalysis analysis = timeline_analyze_instant(timeline, t, include_matches);
      if (include_matches) {
        EXPECT_EQ(analysis.matches, windows_at(calendar, t, std::nullopt));
      }
      // Tests that there is a window before reading it, then that it holds the instant.
      ASSERT_TRUE(analysis.current_window && contains(*analysis.current_window, t));
      const std::optional<Instant> next = next_transition(calendar, t, std::nullopt);
      // The two sides stop searching at different places: the timeline at its range end, the
      // calendar at its default search radius. A transition is compared only if both could see it,
      // so one that the calendar finds before the range end must be the timeline's answer too.
      if (next && *next < range.end) {
        EXPECT_EQ(analysis.next_transition, next);
      }
      // The reverse check: a transition the timeline finds closer than the radius must also be the
      // calendar's answer. Farther ones are skipped because the calendar may have stopped looking.
      if (analysis.next_transition && *analysis.next_transition - t < kDefaultSearchRadius) {
        EXPECT_EQ(analysis.next_transition, next);
      }
      const std::optional<Instant> previous = previous_transition(calendar, t, std::nullopt);
      // The comparison is strict because a change exactly at the range start is not a transition
      // for the timeline.
      if (previous && range.start < *previous) {
        EXPECT_EQ(analysis.previous_transition, previous);
      }
      if (analysis.previous_transition &&
          t - *analysis.previous_transition < kDefaultSearchRadius) {
        EXPECT_EQ(analysis.previous_transition, previous);
      }
    }

    for (int i = 0; i < 10; ++i) {
      // The first round asks for nearly the whole range, starting up to 999 ns late. Later rounds
      // replace both ends with random instants clamped into the range, with b no earlier than a.
      Instant a = range.start + Duration{0, static_cast<uint32_t>(generate.uniform(0, 999))};
      Instant b = range.end;
      if (i > 0) {
        a = max(range.start, min(range.end, generate.instant_near(origin, 12)));
        b = max(a, min(range.end, generate.instant_near(origin, 12)));
      }
      // Matters for an empty range in the first round: the added nanoseconds put a behind b, and
      // the question would be refused as reversed.
      a = min(a, b);
      ASSERT_EQ(slice_segments(timeline, a, b), compile_segments(calendar, a, b));
      EXPECT_EQ(timeline_working_duration(timeline, a, b),
                working_duration_between(calendar, a, b));
      EXPECT_EQ(timeline_open_windows(timeline, a, b), open_windows(calendar, a, b));
      EXPECT_EQ(timeline_unavailable_windows(timeline, a, b), unavailable_windows(calendar, a, b));
      // Starts at 1 because timeline_capacity_windows refuses smaller values.
      const int32_t minimum = generate.uniform(1, 3);
      EXPECT_EQ(timeline_capacity_windows(timeline, a, b, minimum),
                capacity_windows(calendar, a, b, minimum));
      // From zero to 192 quarter hours, or two days, so zero-length slots and slots longer than
      // the sub-range both occur.
      const Duration slot{int64_t{generate.uniform(0, 2 * 96)} * 900, 0};
      EXPECT_EQ(timeline_find_first_slot(timeline, a, slot, minimum, b),
                find_first_slot(calendar, a, slot, minimum, b));
    }
  }
}

}  // namespace
}  // namespace marvek
