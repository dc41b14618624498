// Helpers shared by the engine tests: instants on one fixed week, rule and calendar builders,
// small adversarial calendars drawn from a seed, and a brute-force segment reference built
// from capacity_at alone.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "base/failure.h"
#include "calendar/calendar.h"
#include "engine/point.h"
#include "results/records.h"
#include "time/text.h"

namespace marvek::engine_test {

inline constexpr Date kMonday = date_from_civil(2024, 3, 4);
inline constexpr uint8_t kSun = 0, kMon = 1, kTue = 2, kFri = 5;

// Day `day` after Monday 2024-03-04 (negative: before it) at the given time.
inline Instant at(int64_t day, unsigned hour, unsigned minute = 0, unsigned second = 0,
                  uint32_t nanos = 0) {
  return make_instant(Date{kMonday.days + day}, make_time_of_day(hour, minute, second, nanos));
}

inline constexpr Duration seconds(int64_t n) {
  return {n, 0};
}
inline constexpr Duration minutes(int64_t n) {
  return {n * 60, 0};
}
inline constexpr Duration hours(int64_t n) {
  return {n * 3600, 0};
}
inline constexpr Duration days(int64_t n) {
  return {n * kSecondsPerDay, 0};
}
inline Duration microseconds(int64_t n) {
  return *make_duration(0, n * 1000);
}

inline WeeklyRule rule(uint8_t day, unsigned start_hour, unsigned start_minute, unsigned end_hour,
                       unsigned end_minute) {
  return {day, make_time_of_day(start_hour, start_minute, 0),
          make_time_of_day(end_hour, end_minute, 0)};
}

inline Segment segment(Instant start, Instant end, int32_t capacity) {
  return {{start, end}, capacity};
}

inline Entry entry(std::string id, uint8_t kind, Window window, int32_t capacity = 0) {
  return {std::move(id), kind, window, capacity};
}

inline Calendar composite(std::vector<Calendar> components) {
  Calendar calendar;
  calendar.components = std::move(components);
  return calendar;
}

// Open Monday 08:00-17:00 with a lunch break 12:00-13:00, default capacity 2.
inline Calendar monday_with_lunch() {
  Calendar calendar;
  calendar.default_capacity = 2;
  calendar.open_rules = {rule(kMon, 8, 0, 17, 0)};
  calendar.break_rules = {rule(kMon, 12, 0, 13, 0)};
  return calendar;
}

template <class Call>
void expect_failure(Call call, FailureKind kind, const std::string& message) {
  try {
    call();
    ADD_FAILURE() << "expected the failure \"" << message << "\"";
  } catch (const Failure& failure) {
    EXPECT_EQ(failure.kind(), kind);
    EXPECT_EQ(failure.message(), message);
  }
}

// ---- Generated calendars -------------------------------------------------------------------

// Instants on a quarter-hour grid over three weeks around kMonday, now and then a microsecond
// or a nanosecond off the grid so that sub-second boundaries are exercised too.
class CalendarGenerator {
 public:
  explicit CalendarGenerator(uint32_t seed) : rng_(seed) {}

  int64_t below(int64_t n) { return std::uniform_int_distribution<int64_t>(0, n - 1)(rng_); }
  bool chance(int percent) { return below(100) < percent; }

  TimeOfDay time_of_day() {
    if (chance(20)) return {};
    return make_time_of_day(static_cast<unsigned>(below(24)), static_cast<unsigned>(below(4) * 15),
                            0);
  }

  Instant instant() {
    Instant t = make_instant(Date{kMonday.days - 7 + below(21)}, time_of_day());
    if (chance(10)) t.nanos = 1000;
    if (chance(5)) t.nanos = 1;
    return t;
  }

  Duration span(int64_t max_hours) {
    return chance(15) ? Duration{} : minutes(below(max_hours * 4 + 1) * 15);
  }

  WeeklyRule weekly_rule() {
    const TimeOfDay start = time_of_day();
    TimeOfDay end = chance(25) ? TimeOfDay{} : time_of_day();
    while (end == start) end = time_of_day();
    return {static_cast<uint8_t>(below(7)), start, end};
  }

  // Windows that overlap, touch (one starts where the previous ends) or are empty.
  std::vector<Window> windows(int64_t max_count, int64_t max_hours) {
    std::vector<Window> list(static_cast<size_t>(below(max_count + 1)));
    for (size_t i = 0; i < list.size(); ++i) {
      const Instant start = i > 0 && chance(25) ? list[i - 1].end : instant();
      list[i] = {start, start + span(max_hours)};
    }
    return list;
  }

  int32_t capacity() { return static_cast<int32_t>(below(5)); }

  Calendar plain() {
    Calendar calendar;
    calendar.default_capacity = chance(10) ? 0 : static_cast<int32_t>(1 + below(3));
    for (int64_t n = below(5); n > 0; --n) calendar.open_rules.push_back(weekly_rule());
    for (int64_t n = below(3); n > 0; --n) calendar.break_rules.push_back(weekly_rule());
    calendar.open_windows = windows(3, 60);
    calendar.closed_windows = windows(3, 48);
    for (const Window& window : windows(4, 30)) {
      calendar.capacity_overrides.push_back({window, capacity()});
    }
    const std::vector<Window> entry_windows = windows(4, 30);
    for (size_t i = 0; i < entry_windows.size(); ++i) {
      const uint8_t kind = static_cast<uint8_t>(chance(10) ? 3 : below(3));
      const int32_t entry_capacity = kind == kCapacityEntry ? capacity() : 0;
      calendar.entries.push_back(
          entry("e" + std::to_string(i), kind, entry_windows[i], entry_capacity));
    }
    return calendar;
  }

  // Mostly plain; a quarter composites of two or three, some of whose components are composite.
  Calendar any() {
    if (!chance(25)) return plain();
    std::vector<Calendar> components;
    for (int64_t n = 2 + below(2); n > 0; --n) {
      components.push_back(chance(20) ? composite({plain(), plain()}) : plain());
    }
    return composite(std::move(components));
  }

  Window range() {
    const Instant start = instant();
    return {start, start + span(24 * 10)};
  }

 private:
  std::mt19937 rng_;
};

// ---- Brute-force reference -----------------------------------------------------------------

inline void add_candidates(const Calendar& calendar, Date first, Date last,
                           std::vector<Instant>& out) {
  for (const Calendar& component : calendar.components) add_candidates(component, first, last, out);
  for (const auto* rules : {&calendar.open_rules, &calendar.break_rules}) {
    for (const WeeklyRule& weekly : *rules) {
      for (Date date = first; date <= last; ++date.days) {
        const Window occurrence = rule_window(weekly, date);
        out.push_back(occurrence.start);
        out.push_back(occurrence.end);
      }
    }
  }
  for (const auto* windows : {&calendar.open_windows, &calendar.closed_windows}) {
    for (const Window& window : *windows) {
      out.push_back(window.start);
      out.push_back(window.end);
    }
  }
  for (const CapacityWindow& item : calendar.capacity_overrides) {
    out.push_back(item.window.start);
    out.push_back(item.window.end);
  }
  for (const Entry& item : calendar.entries) {
    out.push_back(item.window.start);
    out.push_back(item.window.end);
  }
}

// Every instant where any part of the state starts or ends, inside [start, end], with both ends.
inline std::vector<Instant> candidate_boundaries(const Calendar& calendar, Instant start,
                                                 Instant end) {
  std::vector<Instant> all{start, end};
  add_candidates(calendar, Date{instant_date(start).days - 1}, instant_date(end), all);
  std::erase_if(all, [&](Instant t) { return t < start || end < t; });
  std::sort(all.begin(), all.end());
  all.erase(std::unique(all.begin(), all.end()), all.end());
  return all;
}

// capacity_at is constant between candidate boundaries, so sampling it at each piece's start
// and merging equal neighbours gives the segment list without any compilation logic.
inline SegmentList reference_segments(const Calendar& calendar, Instant start, Instant end) {
  SegmentList segments;
  if (start == end) return segments;
  const std::vector<Instant> boundaries = candidate_boundaries(calendar, start, end);
  for (size_t i = 0; i + 1 < boundaries.size(); ++i) {
    const int32_t capacity = capacity_at(calendar, boundaries[i]);
    if (!segments.empty() && segments.back().capacity == capacity) {
      segments.back().window.end = boundaries[i + 1];
    } else {
      segments.push_back(segment(boundaries[i], boundaries[i + 1], capacity));
    }
  }
  return segments;
}

// The last representable instant before t.
inline Instant just_before(Instant t) {
  return t - Duration{0, 1};
}

}  // namespace marvek::engine_test

// Readable test output for the engine's values.
namespace marvek {

inline void PrintTo(const Instant& t, std::ostream* os) {
  *os << format_instant(t, ' ');
}
inline void PrintTo(const Window& w, std::ostream* os) {
  *os << "[" << format_instant(w.start, ' ') << ", " << format_instant(w.end, ' ') << ")";
}
inline void PrintTo(const Segment& s, std::ostream* os) {
  PrintTo(s.window, os);
  *os << " capacity " << s.capacity;
}

}  // namespace marvek
