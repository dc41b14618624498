#include "engine/match_index.h"

#include <algorithm>
#include <numeric>

#include "calendar/composite.h"
#include "engine/point.h"

namespace marvek {
namespace {

template <class Item, class WindowOf>
void fill(const std::vector<Item>& items, WindowOf window_of, std::vector<uint32_t>& position,
          std::vector<Window>& window, std::vector<int64_t>& start_seconds,
          std::vector<Instant>& reach) {
  for (uint32_t i = 0; i < items.size(); ++i) {
    if (!is_empty(window_of(items[i]))) position.push_back(i);
  }
  std::stable_sort(position.begin(), position.end(), [&](uint32_t a, uint32_t b) {
    return window_of(items[a]).start < window_of(items[b]).start;
  });
  window.reserve(position.size());
  reach.reserve(position.size());
  for (const uint32_t i : position) {
    window.push_back(window_of(items[i]));
    start_seconds.push_back(window.back().start.seconds);
    reach.push_back(reach.empty() ? window.back().end : max(reach.back(), window.back().end));
  }
}

}  // namespace

void MatchIndex::Stabbing::holding(Instant t, Positions& hits) const {
  hits.clear();
  if (window.empty() || t < window.front().start) return;
  // Past every start in t's own second, then back over those within it that start after t.
  size_t after =
      static_cast<size_t>(std::upper_bound(start_seconds.begin(), start_seconds.end(), t.seconds) -
                          start_seconds.begin());
  while (after > 0 && t < window[after - 1].start) --after;
  for (size_t i = after; i > 0 && t < reach[i - 1]; --i) {
    if (t < window[i - 1].end) hits.push_back(position[i - 1]);
  }
}

MatchIndex::MatchIndex(const Calendar& calendar) {
  for (const Calendar* leaf : leaf_calendars(calendar)) {
    Leaf& entry = leaves_.emplace_back();
    entry.calendar = leaf;
    const auto same = [](const Window& w) { return w; };
    fill(leaf->open_windows, same, entry.open_windows.position, entry.open_windows.window,
         entry.open_windows.start_seconds, entry.open_windows.reach);
    fill(leaf->closed_windows, same, entry.closed_windows.position, entry.closed_windows.window,
         entry.closed_windows.start_seconds, entry.closed_windows.reach);
    fill(
        leaf->entries, [](const Entry& e) { return e.window; }, entry.entries.position,
        entry.entries.window, entry.entries.start_seconds, entry.entries.reach);
    fill(
        leaf->capacity_overrides, [](const CapacityWindow& c) { return c.window; },
        entry.overrides.position, entry.overrides.window, entry.overrides.start_seconds,
        entry.overrides.reach);
  }
}

void MatchIndex::append_matches_at(Instant t, std::vector<WindowMatch>& out) const {
  Positions hits;
  for (const Leaf& leaf : leaves_) {
    const Calendar& calendar = *leaf.calendar;
    append_rule_matches(calendar.open_rules, kOpenRuleMatch, t, out);
    append_rule_matches(calendar.break_rules, kBreakRuleMatch, t, out);
    leaf.open_windows.holding(t, hits);
    hits.each_sorted([&](uint32_t i) {
      out.push_back({kOpenWindowMatch, calendar.open_windows[i], std::nullopt});
    });
    leaf.closed_windows.holding(t, hits);
    hits.each_sorted(
        [&](uint32_t i) { out.push_back({kClosedWindowMatch, calendar.closed_windows[i], 0}); });
    leaf.entries.holding(t, hits);
    hits.each_sorted([&](uint32_t i) { out.push_back(entry_match(calendar.entries[i])); });
    leaf.overrides.holding(t, hits);
    hits.each_sorted([&](uint32_t i) {
      const CapacityWindow& item = calendar.capacity_overrides[i];
      out.push_back({kCapacityOverrideMatch, item.window, item.capacity});
    });
  }
}

std::vector<WindowMatch> MatchIndex::matches_at(Instant t) const {
  std::vector<WindowMatch> matches;
  append_matches_at(t, matches);
  return matches;
}

const MatchIndex& LazyMatchIndex::get(const Calendar& calendar) const {
  std::call_once(built_, [&] { index_ = std::make_unique<const MatchIndex>(calendar); });
  return *index_;
}

}  // namespace marvek
