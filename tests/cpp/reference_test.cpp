// The streaming and outward searches against the whole-list reference, on generated calendars.
#include <gtest/gtest.h>

#include "engine/around.h"
#include "engine/listings.h"
#include "engine/match_index.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/stream.h"
#include "engine/working_time.h"
#include "engine_fixtures.h"
#include "reference_engine.h"

namespace marvek {
namespace {

using namespace engine_test;

// Compares the result and the steps only; the query values stored alongside them in a trace are
// left out. The size check has to come first, because the loop indexes both step lists with the
// same i.
bool same_steps(const Trace& a, const Trace& b) {
  if (a.steps.size() != b.steps.size() || a.result != b.result) return false;
  for (size_t i = 0; i < a.steps.size(); ++i) {
    if (a.steps[i].window != b.steps[i].window || a.steps[i].duration != b.steps[i].duration) {
      return false;
    }
  }
  return true;
}

// Lengths chosen around the 7-day chunk: an empty search, a search inside one chunk, exactly one
// chunk, and searches that run into later chunks. The draw gen.below(6) matches the number of
// entries, so adding a horizon means changing that bound too.
const Duration kHorizons[] = {days(0), days(1), days(7), days(9), days(15), days(21)};
// Slot lengths double as the chunk overlap, so the values just below, at and above 7 days are the
// delicate ones. The zero slot fits in the first working window found. The index is drawn with
// gen.below(8), which must follow the size of this array.
const Duration kSlots[] = {Duration{}, minutes(30), hours(5),
                           days(2),    days(4),     days(7) - microseconds(1),
                           days(7),    days(9)};
const std::optional<Duration> kRadii[] = {std::nullopt, microseconds(1), hours(1),
                                          hours(13),    days(2),         days(40)};

TEST(Reference, ForwardSearchesWalkToTheChunkedAnswer) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    CalendarGenerator gen(seed);
    const Calendar calendar = gen.any();
    const Instant start = gen.instant();
    const Instant until = start + kHorizons[gen.below(6)];
    SCOPED_TRACE(seed);
    EXPECT_EQ(next_open_time(calendar, start, until),
              reference::next_open_time(calendar, start, until));
    // The span may come out as zero, and the reference requires a positive duration, hence the
    // guard below.
    const Duration duration = gen.span(40) + seconds(gen.below(2));
    if (is_positive(duration)) {
      const std::optional<Trace> expected =
          reference::trace_work_duration(calendar, start, duration, until);
      if (expected) {
        EXPECT_TRUE(same_steps(trace_work_duration(calendar, start, duration, until), *expected));
        EXPECT_EQ(add_work_duration(calendar, start, duration, until), expected->result);
      } else {
        // A duration that does not fit is reported in two ways: the reference returns nullopt,
        // while the engine throws Failure.
        EXPECT_THROW(add_work_duration(calendar, start, duration, until), Failure);
      }
    }
    const Duration slot = kSlots[gen.below(8)];
    const int32_t minimum = static_cast<int32_t>(1 + gen.below(3));
    EXPECT_EQ(find_first_slot(calendar, start, slot, minimum, until),
              reference::find_first_slot(calendar, start, slot, minimum, until));
    // With a horizon of zero this window is empty; the reference then has no segment to test and
    // answers true for whatever minimum was drawn.
    const Window window{start, until};
    EXPECT_EQ(window_has_capacity(calendar, window, minimum),
              reference::window_has_capacity(calendar, window, minimum));
  }
}

TEST(Reference, PiecesCompileAsTheWholeSweep) {
  // Both buffers live across all seeds and ranges, so anything left over from an earlier piece
  // would show up as a difference from the freshly compiled list.
  PieceScratch scratch;
  SegmentList pieces;
  for (uint32_t seed = 0; seed < 500; ++seed) {
    CalendarGenerator gen(seed);
    const Calendar calendar = gen.any();
    SCOPED_TRACE(seed);
    for (int i = 0; i < 4; ++i) {
      const Window range = gen.range();
      if (is_empty(range)) continue;
      compile_piece(calendar, range, scratch, pieces);
      const SegmentList whole = compile_segments(calendar, range.start, range.end);
      EXPECT_EQ(pieces, whole);
      EXPECT_EQ(working_time_of(calendar, range, scratch), working_duration(whole));
    }
  }
}

TEST(Reference, MatchIndexListsTheWalkedMatches) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    CalendarGenerator gen(seed);
    const Calendar calendar = gen.any();
    const MatchIndex index(calendar);
    SCOPED_TRACE(seed);
    for (int i = 0; i < 20; ++i) {
      const Instant t = gen.instant();
      EXPECT_EQ(index.matches_at(t), collect_matches(calendar, t));
    }
  }
}

TEST(Reference, AroundAnInstantEqualsTheWholeSearchWindow) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    CalendarGenerator gen(seed);
    const Calendar calendar = gen.any();
    const Instant t = gen.instant();
    const std::optional<Duration> radius = kRadii[gen.below(6)];
    SCOPED_TRACE(seed);
    const Surroundings expected = reference::surroundings(calendar, t, radius);
    const Surroundings found = surroundings(calendar, t, radius);
    EXPECT_EQ(found.current, expected.current);
    EXPECT_EQ(found.capacity, expected.capacity);
    EXPECT_EQ(found.previous, expected.previous);
    EXPECT_EQ(found.next, expected.next);
    // The single-direction searches must agree with the combined answer, so they are held against
    // the same expected values.
    EXPECT_EQ(next_transition(calendar, t, radius), expected.next);
    EXPECT_EQ(previous_transition(calendar, t, radius), expected.previous);
  }
}

}  // namespace
}  // namespace marvek
