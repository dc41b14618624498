// The derived calendar index answers as walking the lists does, stays out of the calendar's
// value, is dropped by edits and shared by copies; entry positions by id follow every edit.
#include "calendar/index.h"

#include <gtest/gtest.h>

#include "calendar/editing.h"
#include "calendar/entries.h"
#include "engine/segments.h"
#include "engine_fixtures.h"

namespace marvek {
namespace {

using namespace engine_test;

// Gives the expected answer by brute force: the windows are normalized first and then filtered one
// by one. Windows that stick out of the range are kept whole, not clipped to it, so the index has
// to return whole windows too.
std::vector<Window> meeting_by_walk(std::vector<Window> windows, const Window& range) {
  std::vector<Window> kept;
  for (const Window& window : normalize_windows(std::move(windows))) {
    if (overlaps(window, range)) kept.push_back(window);
  }
  return kept;
}

// Joins a plain window list with the windows of the entries of one kind, in no particular order.
// The result may hold overlaps, which is why meeting_by_walk normalizes before it filters.
std::vector<Window> dated(const std::vector<Window>& windows, const std::vector<Entry>& entries,
                          uint8_t kind) {
  std::vector<Window> all = windows;
  for (const Entry& entry : entries) {
    if (entry.kind == kind) all.push_back(entry.window);
  }
  return all;
}

TEST(CalendarIndexProperty, CapacityAgreesWithTheWalk) {
  for (uint32_t seed = 0; seed < 300; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.plain();
    const CalendarIndex index(calendar);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    // One index answers 200 instants, so the cost of building it is paid once per calendar. An
    // assertion stops the test at the first mismatch, and the trace names the seed that rebuilds
    // the failing calendar.
    for (int i = 0; i < 200; ++i) {
      const Instant t = generate.instant();
      ASSERT_EQ(index.capacity_at(t), capacity_at(calendar, t)) << format_instant(t, ' ');
    }
  }
}

TEST(CalendarIndexProperty, CapacityPiecesAgreeWithCompiledSegments) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    CalendarGenerator generate(seed);
    Calendar calendar = generate.plain();
    // Rules for days 0 to 6, with breaks and closures removed below, keep closed time out of the
    // comparison. A closed stretch would compile to capacity 0, pass the filter on negative
    // capacities and have no override piece to match it.
    calendar.open_rules = {rule(0, 0, 0, 0, 0), rule(1, 0, 0, 0, 0), rule(2, 0, 0, 0, 0),
                           rule(3, 0, 0, 0, 0), rule(4, 0, 0, 0, 0), rule(5, 0, 0, 0, 0),
                           rule(6, 0, 0, 0, 0)};
    calendar.break_rules.clear();
    calendar.closed_windows.clear();
    // Closed entries close time just as closed windows do, so they have to go as well. Open and
    // capacity entries may stay.
    std::erase_if(calendar.entries, [](const Entry& e) { return e.kind == kClosedEntry; });
    calendar.default_capacity = -1;  // marks time that no override holds
    const Window range = generate.range();
    const CalendarIndex index(calendar);
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    SegmentList expected;
    // Segments at -1 are time that falls back to the default, for which the index holds no piece.
    // What is left is the stretches set by overrides.
    for (const Segment& s : compile_segments(calendar, range.start, range.end)) {
      if (s.capacity >= 0) expected.push_back(s);
    }
    SegmentList pieces;
    // Pieces that meet the range can reach past its ends, while compiled segments stop there, so
    // each piece is cut to the range before the two lists are compared.
    for (const CapacityPiece& piece : index.capacity_pieces_meeting(range)) {
      if (const auto clipped = intersect(piece.window, range)) {
        append_piece(pieces, *clipped, piece.capacity);
      }
    }
    ASSERT_EQ(pieces, expected);
  }
}

TEST(CalendarIndexProperty, DatedWindowsMeetingARange) {
  for (uint32_t seed = 0; seed < 200; ++seed) {
    CalendarGenerator generate(seed);
    const Calendar calendar = generate.plain();
    const CalendarIndex index(calendar);
    const Window range = generate.range();
    SCOPED_TRACE(::testing::Message() << "seed " << seed);
    const auto open = index.open_windows_meeting(range);
    const auto closed = index.closed_windows_meeting(range);
    // The results are copied into vectors so that they compare with the walk; the test relies on
    // nothing but begin and end of what the index returns.
    EXPECT_EQ(std::vector<Window>(open.begin(), open.end()),
              meeting_by_walk(dated(calendar.open_windows, calendar.entries, kOpenEntry), range));
    EXPECT_EQ(
        std::vector<Window>(closed.begin(), closed.end()),
        meeting_by_walk(dated(calendar.closed_windows, calendar.entries, kClosedEntry), range));
  }
}

TEST(CalendarIndex, KindsAboveTwoTakeNoPart) {
  Calendar calendar = monday_with_lunch();
  // Kind 3 lies inside working time and kind 7 outside it. Capacity stays 2 at 09:30 and 0 at
  // 18:30, so neither entry closes, opens or overrides anything.
  calendar.entries = {entry("x", 3, {at(0, 9), at(0, 10)}), entry("y", 7, {at(0, 18), at(0, 19)})};
  const CalendarIndex index(calendar);
  EXPECT_EQ(index.capacity_at(at(0, 9, 30)), 2);
  EXPECT_EQ(index.capacity_at(at(0, 18, 30)), 0);
}

TEST(CalendarIndex, CapacityEntriesRankAboveEveryPlainOverride) {
  Calendar calendar = monday_with_lunch();
  set_entry(calendar, "a", kCapacityEntry, at(0, 9), at(0, 11), 7);
  set_entry(calendar, "b", kCapacityEntry, at(0, 10), at(0, 11), 4);
  // The plain override is added last and spans both entries, yet wins only where no entry lies, at
  // 08:30. At 10:30 both entries apply and the later one, b with 4, beats a with 7.
  add_capacity_override(calendar, at(0, 8), at(0, 16), 5);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 8, 30)), 5);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 9, 30)), 7);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 10, 30)), 4);
}

TEST(CalendarIndex, EditsDropItAndCopiesShareIt) {
  Calendar calendar = monday_with_lunch();
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 9)), 2);
  // Kept only to compare identity: the first query has left an index in the calendar, and the copy
  // must point to the same one rather than build its own.
  const CalendarIndex* built = calendar.derived.point.get();
  ASSERT_NE(built, nullptr);
  const Calendar copy = calendar;
  EXPECT_EQ(copy.derived.point.get(), built);
  EXPECT_EQ(copy, calendar);

  // The edit clears the pointer of the edited calendar alone. The copy still answers 2 from the
  // shared index while the original now answers 0, so an edit must never change an index in place.
  add_holiday(calendar, kMonday);
  EXPECT_EQ(calendar.derived.point.get(), nullptr);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 9)), 0);
  EXPECT_EQ(indexed_capacity_at(copy, at(0, 9)), 2);

  set_entry(calendar, "x", kOpenEntry, at(0, 20), at(0, 21), 0);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 20)), 0);
  remove_entry(calendar, "x");
  clear_closed_windows(calendar);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 9)), 2);
  // Queries between the edits fill the index again, so a stale one would show here as the old
  // answer 2 instead of 4.
  set_default_capacity(calendar, 4);
  EXPECT_EQ(indexed_capacity_at(calendar, at(0, 9)), 4);
}

TEST(CalendarIndex, CompositesIndexEachComponent) {
  Calendar a = monday_with_lunch();
  Calendar b = monday_with_lunch();
  b.default_capacity = 1;
  const Calendar both = composite({a, composite({b})});
  // The outer composite holds capacity 2 and a nested composite with capacity 1, and the answer is
  // the smaller. The query takes a const calendar, yet the innermost component has its index
  // afterwards.
  EXPECT_EQ(indexed_capacity_at(both, at(0, 9)), 1);
  EXPECT_NE(both.components[1].components[0].derived.point.get(), nullptr);
  EXPECT_EQ(capacity_at(both, at(0, 12, 30)), 0);
}

// Entries by id: the table of positions against a plain search of the list, through sets,
// replacements and removals in every position.
TEST(EntryIdsProperty, FollowEveryEdit) {
  CalendarGenerator generate(11);
  Calendar calendar;
  // Plain model of the expected order: a new id goes to the end, a replaced id keeps its place,
  // and a removal moves the later ids down by one. Only 200 ids are in play, so replacements and
  // removals of present ids come up often.
  std::vector<std::string> ids;
  for (int step = 0; step < 3000; ++step) {
    const std::string id = "id" + std::to_string(generate.below(200));
    if (generate.chance(30)) {
      const auto found = std::find(ids.begin(), ids.end(), id);
      EXPECT_EQ(remove_entry(calendar, id), found != ids.end());
      if (found != ids.end()) ids.erase(found);
    } else {
      set_entry(calendar, id, kClosedEntry, at(0, 1), at(0, 2), 0);
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
    }
    ASSERT_EQ(calendar.entries.size(), ids.size());
    for (size_t i = 0; i < ids.size(); ++i) ASSERT_EQ(calendar.entries[i].id, ids[i]);
    for (int probe = 0; probe < 5; ++probe) {
      // Ids from id200 upward are never set, so some probes ask for an id that has never been in
      // the calendar.
      const std::string asked = "id" + std::to_string(generate.below(220));
      const bool present = std::find(ids.begin(), ids.end(), asked) != ids.end();
      ASSERT_EQ(get_entry(calendar, asked).has_value(), present);
    }
  }
}

TEST(EntryIds, ListChangedDirectlyIsSearchedThenReindexed) {
  Calendar calendar;
  // Assigning the list bypasses set_entry, so nothing has recorded the positions of a and b when
  // the first lookup comes.
  calendar.entries = {entry("a", kOpenEntry, {at(0, 1), at(0, 2)}),
                      entry("b", kOpenEntry, {at(0, 1), at(0, 2)})};
  EXPECT_TRUE(get_entry(calendar, "b").has_value());
  set_entry(calendar, "a", kClosedEntry, at(0, 3), at(0, 4), 0);
  ASSERT_EQ(calendar.entries.size(), 2u);
  EXPECT_EQ(calendar.entries[0].kind, kClosedEntry);
  // Removing a moves b from position 1 to 0. The lookup that follows fails if a position noted
  // before the removal is still used.
  EXPECT_TRUE(remove_entry(calendar, "a"));
  EXPECT_EQ(get_entry(calendar, "b")->id, "b");
  EXPECT_FALSE(get_entry(calendar, "a").has_value());
}

}  // namespace
}  // namespace marvek
