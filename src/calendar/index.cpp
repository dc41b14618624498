#include "calendar/index.h"

#include <algorithm>
#include <queue>

namespace marvek {

namespace {

constexpr int64_t kNanosPerDay = kSecondsPerDay * kNanosPerSecond;

int64_t nanos_of_day(TimeOfDay time) {
  return int64_t{time.seconds} * kNanosPerSecond + time.nanos;
}

// A span of time of day [start, end) in nanoseconds since midnight.
struct DaySpan {
  int64_t start = 0;
  int64_t end = 0;
};

// The parts of each weekday that the rules cover: a rule holds on its own day from its start,
// to its end or (over midnight) to midnight, and an over-midnight rule also holds on the next
// weekday from midnight to its end.
std::array<std::vector<DaySpan>, 7> rule_spans(const std::vector<WeeklyRule>& rules) {
  std::array<std::vector<DaySpan>, 7> days;
  for (const WeeklyRule& rule : rules) {
    const int64_t start = nanos_of_day(rule.start);
    const int64_t end = nanos_of_day(rule.end);
    if (!runs_past_midnight(rule)) {
      days[rule.day].push_back({start, end});
      continue;
    }
    days[rule.day].push_back({start, kNanosPerDay});
    if (end > 0) days[(rule.day + 1) % 7].push_back({0, end});
  }
  return days;
}

std::vector<Window> dated(const std::vector<Window>& windows, const std::vector<Entry>& entries,
                          uint8_t kind) {
  std::vector<Window> all(windows);
  for (const Entry& entry : entries) {
    if (entry.kind == kind) all.push_back(entry.window);
  }
  return normalize_windows(std::move(all));
}

struct RankedWindow {
  Window window;
  int32_t capacity = 0;
};

// Plain overrides first, then capacity entries: a higher rank wins where they overlap.
std::vector<RankedWindow> ranked_overrides(const Calendar& calendar) {
  std::vector<RankedWindow> ranked;
  ranked.reserve(calendar.capacity_overrides.size());
  for (const CapacityWindow& item : calendar.capacity_overrides) {
    ranked.push_back({item.window, item.capacity});
  }
  for (const Entry& entry : calendar.entries) {
    if (entry.kind == kCapacityEntry) ranked.push_back({entry.window, entry.capacity});
  }
  return ranked;
}

// One sort of every start and end, then one sweep: starts enter a max-heap of ranks, and a rank
// whose window has ended leaves only when it reaches the top, the only member ever read.
std::vector<CapacityPiece> winning_capacities(const std::vector<RankedWindow>& ranked) {
  struct Event {
    Instant at;
    uint32_t rank = 0;
    bool start = false;
  };
  std::vector<Event> events;
  events.reserve(2 * ranked.size());
  for (uint32_t rank = 0; rank < ranked.size(); ++rank) {
    if (is_empty(ranked[rank].window)) continue;
    events.push_back({ranked[rank].window.start, rank, true});
    events.push_back({ranked[rank].window.end, rank, false});
  }
  std::sort(events.begin(), events.end(),
            [](const Event& a, const Event& b) { return a.at < b.at; });

  std::vector<CapacityPiece> pieces;
  std::priority_queue<uint32_t> active;
  for (size_t i = 0; i < events.size();) {
    const Instant t = events[i].at;
    for (; i < events.size() && events[i].at == t; ++i) {
      if (events[i].start) active.push(events[i].rank);
    }
    while (!active.empty() && ranked[active.top()].window.end <= t) active.pop();
    if (active.empty() || i == events.size()) continue;
    const Window piece{t, events[i].at};
    const int32_t capacity = ranked[active.top()].capacity;
    if (!pieces.empty() && pieces.back().window.end == t && pieces.back().capacity == capacity) {
      pieces.back().window.end = piece.end;
    } else {
      pieces.push_back({piece, capacity});
    }
  }
  return pieces;
}

const Window& window_of(const Window& window) {
  return window;
}
const Window& window_of(const CapacityPiece& piece) {
  return piece.window;
}

template <class Item>
std::span<const Item> meeting(const std::vector<Item>& items, const Window& range) {
  const auto first = std::partition_point(items.begin(), items.end(), [&](const Item& item) {
    return window_of(item).end <= range.start;
  });
  const auto last = std::partition_point(
      first, items.end(), [&](const Item& item) { return window_of(item).start < range.end; });
  return {first, last};
}

}  // namespace

CalendarIndex::CalendarIndex(const Calendar& calendar)
    : default_capacity_(calendar.default_capacity),
      open_(dated(calendar.open_windows, calendar.entries, kOpenEntry)),
      closed_(dated(calendar.closed_windows, calendar.entries, kClosedEntry)),
      capacity_(winning_capacities(ranked_overrides(calendar))) {
  const auto open = rule_spans(calendar.open_rules);
  const auto breaks = rule_spans(calendar.break_rules);
  for (uint8_t day = 0; day < 7; ++day) {
    day_first_[day] = static_cast<uint32_t>(rule_starts_.size());
    std::vector<int64_t> cuts{0};
    for (const auto* spans : {&open[day], &breaks[day]}) {
      for (const DaySpan& span : *spans) {
        cuts.push_back(span.start);
        if (span.end < kNanosPerDay) cuts.push_back(span.end);
      }
    }
    std::sort(cuts.begin(), cuts.end());
    cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
    const auto covers = [](const std::vector<DaySpan>& spans, int64_t at) {
      return std::any_of(spans.begin(), spans.end(),
                         [at](const DaySpan& span) { return span.start <= at && at < span.end; });
    };
    for (const int64_t cut : cuts) {
      const uint8_t bits =
          (covers(open[day], cut) ? kRuleOpen : 0) | (covers(breaks[day], cut) ? kRuleBreak : 0);
      if (rule_starts_.size() > day_first_[day] && rule_bits_.back() == bits) continue;
      rule_starts_.push_back(cut);
      rule_bits_.push_back(bits);
    }
  }
  day_first_[7] = static_cast<uint32_t>(rule_starts_.size());
  cut_dated();
}

uint8_t CalendarIndex::rule_bits(uint8_t weekday, TimeOfDay time) const {
  const int64_t at = nanos_of_day(time);
  const int64_t* first = rule_starts_.data() + day_first_[weekday];
  const int64_t* last = rule_starts_.data() + day_first_[weekday + 1];
  // The day's first piece starts at midnight, so some piece always holds `at`.
  size_t count = 0;
  if (last - first <= 16) {
    for (const int64_t* p = first; p != last; ++p) count += *p <= at;
  } else {
    count = static_cast<size_t>(std::upper_bound(first, last, at) - first);
  }
  return rule_bits_[day_first_[weekday] + count - 1];
}

// One sweep over the sorted cuts with a cursor in each list; every list is sorted and disjoint,
// so a piece lies wholly inside or outside each of its windows.
void CalendarIndex::cut_dated() {
  for (const auto* windows : {&open_, &closed_}) {
    for (const Window& window : *windows) {
      cuts_.push_back(window.start);
      cuts_.push_back(window.end);
    }
  }
  for (const CapacityPiece& piece : capacity_) {
    cuts_.push_back(piece.window.start);
    cuts_.push_back(piece.window.end);
  }
  std::sort(cuts_.begin(), cuts_.end());
  cuts_.erase(std::unique(cuts_.begin(), cuts_.end()), cuts_.end());
  std::vector<int64_t> seconds;
  seconds.reserve(cuts_.size());
  for (const Instant cut : cuts_) seconds.push_back(cut.seconds);
  cut_seconds_ = BucketedValues(std::move(seconds));

  dated_.resize(cuts_.size() + 1);
  size_t open = 0;
  size_t closed = 0;
  size_t capacity = 0;
  for (size_t i = 1; i < dated_.size(); ++i) {
    const Instant start = cuts_[i - 1];
    while (open < open_.size() && open_[open].end <= start) ++open;
    while (closed < closed_.size() && closed_[closed].end <= start) ++closed;
    while (capacity < capacity_.size() && capacity_[capacity].window.end <= start) ++capacity;
    DatedPiece& piece = dated_[i];
    if (open < open_.size() && open_[open].start <= start) piece.flags |= kDatedOpen;
    if (closed < closed_.size() && closed_[closed].start <= start) piece.flags |= kDatedClosed;
    if (capacity < capacity_.size() && capacity_[capacity].window.start <= start) {
      piece.flags |= kDatedCapacity;
      piece.capacity = capacity_[capacity].capacity;
    }
  }
}

const CalendarIndex::DatedPiece& CalendarIndex::dated_at(Instant t) const {
  // Cuts in earlier seconds are all at or before t; among those in t's own second, the ones at or
  // before t are found by bisecting their nanoseconds.
  size_t position = cut_seconds_.first_at_or_above(t.seconds);
  if (position < cuts_.size() && cut_seconds_.values()[position] == t.seconds) [[unlikely]] {
    position = static_cast<size_t>(
        std::partition_point(cuts_.begin() + static_cast<std::ptrdiff_t>(position), cuts_.end(),
                             [t](Instant cut) { return cut <= t; }) -
        cuts_.begin());
  }
  return dated_[position];
}

int32_t CalendarIndex::capacity_at(Instant t) const {
  const uint8_t rules = rule_bits(day_of_week(instant_date(t)), instant_time(t));
  const DatedPiece& dated = dated_at(t);
  if (!(rules & kRuleOpen) && !(dated.flags & kDatedOpen)) return 0;
  if ((rules & kRuleBreak) || (dated.flags & kDatedClosed)) return 0;
  return (dated.flags & kDatedCapacity) ? dated.capacity : default_capacity_;
}

std::span<const Window> CalendarIndex::open_windows_meeting(const Window& range) const {
  return meeting(open_, range);
}

std::span<const Window> CalendarIndex::closed_windows_meeting(const Window& range) const {
  return meeting(closed_, range);
}

std::span<const CapacityPiece> CalendarIndex::capacity_pieces_meeting(const Window& range) const {
  return meeting(capacity_, range);
}

const CalendarIndex& build_calendar_index(const Calendar& calendar) {
  return calendar.derived.point.publish(std::make_shared<const CalendarIndex>(calendar));
}

void build_indexes(const Calendar& calendar) {
  if (!is_composite(calendar)) {
    calendar_index(calendar);
    return;
  }
  for (const Calendar& component : calendar.components) build_indexes(component);
}

}  // namespace marvek
