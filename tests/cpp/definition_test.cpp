/*
 * Checks the conversion between a Calendar and its plain Definition. sample_calendar supplies a
 * valid calendar that must survive the trip there and back, and the replay test spoils fresh
 * definitions of it to pin which failure to_calendar reports first. The remaining tests cover
 * composites, repeated entry ids and entry kinds above two.
 */
#include "definition/definition.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/failure.h"
#include "base/messages.h"
#include "calendar/composite.h"
#include "calendar/editing.h"
#include "calendar/entries.h"

namespace marvek {
namespace {

Instant at(unsigned day, unsigned hour) {
  return make_instant(date_from_civil(2024, 3, day), make_time_of_day(hour, 0, 0));
}

TimeOfDay hour(unsigned h) {
  return make_time_of_day(h, 0, 0);
}

Calendar sample_calendar() {
  Calendar calendar;
  set_default_capacity(calendar, 3);
  add_open_rule(calendar, 1, hour(9), hour(17));
  // Added twice on purpose: the conversion test counts three open rules, so equal rules must be
  // kept and not merged.
  add_open_rule(calendar, 1, hour(9), hour(17));
  // Ends on the next morning. An end earlier than the start is valid for a weekly rule; equal
  // times are what the replay test expects to be refused.
  add_open_rule(calendar, 5, hour(22), hour(6));
  add_break_rule(calendar, 1, hour(12), hour(13));
  // An empty window is valid, unlike one whose end comes before its start.
  add_open_window(calendar, at(2, 8), at(2, 8));
  add_closed_window(calendar, at(4, 0), at(5, 0));
  add_capacity_override(calendar, at(4, 8), at(4, 10), 0);
  // "b" goes in before "a", so a conversion that sorted entries by id would be noticed.
  set_entry(calendar, "b", kOpenEntry, at(6, 8), at(6, 9), 0);
  set_entry(calendar, "a", kCapacityEntry, at(7, 8), at(7, 9), 4);
  return calendar;
}

TEST(Definition, CalendarConvertsThereAndBack) {
  const Calendar calendar = sample_calendar();
  const Definition definition = to_definition(calendar);
  EXPECT_EQ(definition.default_capacity, 3);
  EXPECT_EQ(definition.open_rules.size(), 3u);
  EXPECT_EQ(definition.entries[0].id, "b");
  EXPECT_EQ(to_calendar(definition), calendar);
  // The defaults of both types have to agree, or an empty definition would not give an empty
  // calendar.
  EXPECT_EQ(to_calendar(Definition{}), Calendar{});
}

TEST(Definition, CompositeIsRefused) {
  const Calendar composite = intersect({sample_calendar(), Calendar{}});
  try {
    to_definition(composite);
    FAIL() << "a composite converted";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), FailureKind::runtime);
    EXPECT_EQ(failure.message(), messages::kCompositeSerialize);
  }
  // Intersecting a single calendar yields nothing composite, so it converts just like the calendar
  // itself.
  EXPECT_EQ(to_definition(intersect({sample_calendar()})), to_definition(sample_calendar()));
}

struct ReplayRow {
  std::string name;
  std::function<void(Definition&)> spoil;
  std::string message;
};

// Each row spoils a valid definition; the reported failure is the first in replay order and,
// within an element, the first of its checks.
TEST(Definition, ReplayReportsTheFirstFailure) {
  const Instant early = at(1, 0), late = at(2, 0);
  const TimeOfDay nine = hour(9);
  // The blank entry id in these rows includes U+3000, the ideographic space, so trimming ASCII
  // blanks alone is not enough. The last entry row has kind 0 and capacity -1 yet expects the
  // window failure: a negative capacity is refused for kind 2, not for kind 0.
  const ReplayRow rows[] = {
      {"negative default first",
       [&](Definition& d) {
         d.default_capacity = -1;
         d.open_rules.push_back({7, nine, nine});
       },
       messages::kNegativeCapacity},
      {"rule day before times", [&](Definition& d) { d.open_rules.push_back({7, nine, nine}); },
       messages::kDayOutOfRange},
      {"rule times", [&](Definition& d) { d.open_rules.push_back({6, nine, nine}); },
       messages::kSameStartEnd},
      {"open rules before break rules",
       [&](Definition& d) {
         // The later section is spoiled first in the code, and its day 7 would give another
         // message. Getting kSameStartEnd therefore shows that open rules are replayed before
         // break rules.
         d.break_rules.push_back({7, nine, hour(10)});
         d.open_rules.push_back({1, nine, nine});
       },
       messages::kSameStartEnd},
      {"break rules before open windows",
       [&](Definition& d) {
         d.open_windows.push_back({late, early});
         d.break_rules.push_back({8, nine, hour(10)});
       },
       messages::kDayOutOfRange},
      {"open windows before closed windows",
       [&](Definition& d) {
         d.closed_windows.push_back({late, early});
         d.open_windows.push_back({late, early});
       },
       messages::kEndBeforeStart},
      {"closed windows before capacity windows",
       [&](Definition& d) {
         d.capacity_windows.push_back({early, late, -1});
         d.closed_windows.push_back({late, early});
       },
       messages::kEndBeforeStart},
      {"capacity before window",
       [&](Definition& d) { d.capacity_windows.push_back({late, early, -1}); },
       messages::kNegativeCapacity},
      {"capacity windows before entries",
       [&](Definition& d) {
         // The empty id would report kEmptyEntryId if entries were replayed before capacity
         // windows.
         d.entries.push_back({"", 0, early, late, 0});
         d.capacity_windows.push_back({late, early, 0});
       },
       messages::kEndBeforeStart},
      {"entry id before capacity",
       [&](Definition& d) { d.entries.push_back({" \t\u3000", 2, late, early, -1}); },
       messages::kEmptyEntryId},
      {"entry capacity before window",
       [&](Definition& d) { d.entries.push_back({"x", 2, late, early, -1}); },
       messages::kNegativeCapacity},
      {"entry window", [&](Definition& d) { d.entries.push_back({"x", 0, late, early, -1}); },
       messages::kEndBeforeStart},
      {"earlier element first",
       [&](Definition& d) {
         // Checks run element by element: a pass over all days first would report day 9 of the
         // second rule instead.
         d.open_rules.push_back({1, nine, nine});
         d.open_rules.push_back({9, nine, hour(10)});
       },
       messages::kSameStartEnd},
  };
  for (const ReplayRow& row : rows) {
    // Each row starts from a new definition, so one row's damage cannot reach the next.
    Definition definition = to_definition(sample_calendar());
    row.spoil(definition);
    try {
      to_calendar(definition);
      ADD_FAILURE() << row.name << ": no failure";
    } catch (const Failure& failure) {
      EXPECT_EQ(failure.kind(), FailureKind::value) << row.name;
      EXPECT_EQ(failure.message(), row.message) << row.name;
    }
  }
}

TEST(Definition, RepeatedIdsReplaceInPlace) {
  Definition definition;
  definition.entries = {{"x", 0, at(1, 8), at(1, 9), 0},
                        {"y", 1, at(2, 8), at(2, 9), 0},
                        {"x", 2, at(3, 8), at(3, 9), 5}};
  const Calendar calendar = to_calendar(definition);
  // Stops here on a wrong size, because the lines below index both entries.
  ASSERT_EQ(calendar.entries.size(), 2u);
  // The last "x" replaces kind, window and capacity together but keeps the first one's position
  // ahead of "y".
  EXPECT_EQ(calendar.entries[0], (Entry{"x", 2, {at(3, 8), at(3, 9)}, 5}));
  EXPECT_EQ(calendar.entries[1].id, "y");
}

TEST(Definition, KindsAboveTwoAreKept) {
  Definition definition;
  // 255 is the largest kind a uint8_t holds. The capacity of -7 is kept as it stands for kind 3.
  definition.entries = {{"odd", 3, at(1, 8), at(1, 9), -7}, {"max", 255, at(1, 8), at(1, 9), 0}};
  const Calendar calendar = to_calendar(definition);
  EXPECT_EQ(calendar.entries[0].kind, 3);
  EXPECT_EQ(calendar.entries[0].capacity, -7);
  EXPECT_EQ(calendar.entries[1].kind, 255);
  EXPECT_EQ(to_definition(calendar), definition);
}

}  // namespace
}  // namespace marvek
