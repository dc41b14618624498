/*
 * Sorts the dated windows of each plain calendar once, then answers which of them hold an instant
 * by a short walk back from that instant's place. The constructor fills four sorted lists per
 * leaf, holding() collects hits from one list, and append_matches_at puts the hits back into
 * stored order and turns them into matches. Weekly rules are not indexed; they are evaluated at
 * each question. LazyMatchIndex delays the build to the first question and shares the result
 * between threads.
 */
#include "engine/match_index.h"

#include <algorithm>

#include "calendar/composite.h"
#include "engine/point.h"

namespace marvek {
namespace {

// Sorts positions rather than the stored values, since the stored position must survive to restore
// the order later. Both outputs are filled in the same pass, so place i in start_seconds belongs
// to items[i]; holding() relies on that.
template <class Stored, class WindowOf, class Item>
void fill(const std::vector<Stored>& stored, WindowOf window_of, std::vector<Item>& items,
          BucketedValues& start_seconds) {
  std::vector<uint32_t> order;
  for (uint32_t i = 0; i < stored.size(); ++i) {
    if (!is_empty(window_of(stored[i]))) order.push_back(i);
  }
  std::stable_sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
    return window_of(stored[a]).start < window_of(stored[b]).start;
  });
  items.reserve(order.size());
  std::vector<int64_t> seconds;
  seconds.reserve(order.size());
  for (const uint32_t i : order) {
    const Window window = window_of(stored[i]);
    // Windows [0, 10), [2, 3) and [5, 6) all get reach 10. At t = 8 the walk therefore passes the
    // two short ones and still finds the first; at t = 12 it stops at once.
    const Instant reach = items.empty() ? window.end : max(items.back().reach, window.end);
    items.push_back({window, reach, i});
    seconds.push_back(window.start.seconds);
  }
  start_seconds = BucketedValues(std::move(seconds));
}

// Written in place: a match built on the stack and copied in was a store-forwarding stall per
// field.
void append_match(std::vector<WindowMatch>& out, uint8_t kind, const Window& window,
                  std::optional<int32_t> capacity) {
  WindowMatch& match = out.emplace_back();
  match.kind = kind;
  match.window = window;
  match.capacity = capacity;
}

}  // namespace

void MatchIndex::Stabbing::holding(Instant t, Hits& hits) const {
  hits.clear();
  if (items.empty() || t < items.front().window.start) return;
  // Past every start in t's own second (t.seconds + 1 stays far inside int64: instants end at
  // kMaxInstant), then back over those within it that start after t.
  size_t after = start_seconds.first_at_or_above(t.seconds + 1);
  while (after > 0 && t < items[after - 1].window.start) --after;
  // Items before `after` start at or before t, so only their ends are tested. Reach never falls
  // along the list, so the first one at or below t proves that no earlier item holds t.
  for (size_t i = after; i > 0 && t < items[i - 1].reach; --i) {
    if (t < items[i - 1].window.end) hits.push_back(make_hit(items[i - 1].position, i - 1));
  }
}

MatchIndex::MatchIndex(const Calendar& calendar) {
  for (const Calendar* leaf : leaf_calendars(calendar)) {
    Leaf& entry = leaves_.emplace_back();
    entry.calendar = leaf;
    const auto same = [](const Window& w) { return w; };
    fill(leaf->open_windows, same, entry.open_windows.items, entry.open_windows.start_seconds);
    fill(leaf->closed_windows, same, entry.closed_windows.items,
         entry.closed_windows.start_seconds);
    fill(
        leaf->entries, [](const Entry& e) { return e.window; }, entry.entries.items,
        entry.entries.start_seconds);
    fill(
        leaf->capacity_overrides, [](const CapacityWindow& c) { return c.window; },
        entry.overrides.items, entry.overrides.start_seconds);
  }
}

void MatchIndex::append_matches_at(Instant t, std::vector<WindowMatch>& out) const {
  Hits hits;
  // One buffer serves all the lists, as holding() empties it first. An empty list returns before
  // the visit, so hits left from the previous list are not reported again.
  const auto each_holding = [&](const Stabbing& list, auto visit) {
    if (list.items.empty()) return;
    list.holding(t, hits);
    hits.each_sorted(visit);
  };
  for (const Leaf& leaf : leaves_) {
    const Calendar& calendar = *leaf.calendar;
    append_rule_matches(calendar.open_rules, kOpenRuleMatch, t, out);
    append_rule_matches(calendar.break_rules, kBreakRuleMatch, t, out);
    each_holding(leaf.open_windows, [&](Hit hit) {
      append_match(out, kOpenWindowMatch, leaf.open_windows.items[sorted_place(hit)].window,
                   std::nullopt);
    });
    each_holding(leaf.closed_windows, [&](Hit hit) {
      append_match(out, kClosedWindowMatch, leaf.closed_windows.items[sorted_place(hit)].window, 0);
    });
    each_holding(leaf.entries, [&](Hit hit) {
      // The sorted item keeps only the window, so the entry's kind and capacity are read from the
      // calendar. The calendar's lists must therefore keep their order while the index is in use.
      out.push_back(entry_match(calendar.entries[stored_position(hit)]));
    });
    each_holding(leaf.overrides, [&](Hit hit) {
      const CapacityWindow& item = calendar.capacity_overrides[stored_position(hit)];
      append_match(out, kCapacityOverrideMatch, item.window, item.capacity);
    });
  }
}

std::vector<WindowMatch> MatchIndex::matches_at(Instant t) const {
  std::vector<WindowMatch> matches;
  append_matches_at(t, matches);
  return matches;
}

const MatchIndex& LazyMatchIndex::get(const Calendar& calendar) const {
  // The acquire load pairs with the release store below: a thread that sees the pointer also sees
  // the finished index. The calendar matters only for the build; later calls return the same index
  // whatever they pass.
  if (const MatchIndex* index = built_index_.load(std::memory_order_acquire)) return *index;
  std::call_once(built_, [&] {
    index_ = std::make_unique<const MatchIndex>(calendar);
    built_index_.store(index_.get(), std::memory_order_release);
  });
  return *index_;
}

}  // namespace marvek
