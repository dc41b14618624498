// A calendar's dated items arranged to answer "which of them contain t" without walking every
// list: for each plain calendar reached (a composite's leaves, in order) its open windows, closed
// windows, entries and capacity overrides, each list sorted by start with a running maximum of
// the ends. A question finds t's place in each list through buckets of the starts and walks back
// only while an earlier item can still reach past t, so it costs the items near t, not the
// calendar's size (one very long early item lengthens that walk for the instants it does not
// hold).
//
// Example: 100 000 closed windows of a few hours each: matches_at reads a handful of them.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "base/search.h"
#include "calendar/calendar.h"
#include "results/records.h"

namespace marvek {

class MatchIndex {
 public:
  // The calendar must outlive the index; its lists are read, never copied.
  explicit MatchIndex(const Calendar& calendar);

  // Exactly collect_matches(calendar, t): the same matches in the same order.
  std::vector<WindowMatch> matches_at(Instant t) const;
  void append_matches_at(Instant t, std::vector<WindowMatch>& out) const;

 private:
  // A hit: the item's stored position in the high half (so hits sort in stored order) and its
  // place in the list's sorted items in the low half (so its window is read from the item just
  // visited, not from the calendar's list, a second cache miss on a large calendar).
  using Hit = uint64_t;
  static Hit make_hit(uint32_t position, size_t sorted) {
    return (uint64_t{position} << 32) | static_cast<uint32_t>(sorted);
  }
  static uint32_t stored_position(Hit hit) { return static_cast<uint32_t>(hit >> 32); }
  static uint32_t sorted_place(Hit hit) { return static_cast<uint32_t>(hit); }

  // A few hits on the stack, more on the heap: most instants are held by a handful of items.
  class Hits {
   public:
    void clear() {
      count_ = 0;
      more_.clear();
    }
    void push_back(Hit hit) {
      if (count_ < kInline) {
        inline_[count_++] = hit;
      } else {
        more_.push_back(hit);
      }
    }
    // Sorts and calls visit(hit) for each, in stored order.
    template <class Visit>
    void each_sorted(Visit visit) {
      if (more_.empty()) {
        // Insertion sort: a handful of hits.
        for (size_t i = 1; i < count_; ++i) {
          const Hit hit = inline_[i];
          size_t j = i;
          for (; j > 0 && hit < inline_[j - 1]; --j) inline_[j] = inline_[j - 1];
          inline_[j] = hit;
        }
        for (size_t i = 0; i < count_; ++i) visit(inline_[i]);
        return;
      }
      more_.insert(more_.end(), inline_, inline_ + count_);
      std::sort(more_.begin(), more_.end());
      for (const Hit hit : more_) visit(hit);
    }

   private:
    static constexpr size_t kInline = 16;
    Hit inline_[kInline];
    size_t count_ = 0;
    std::vector<Hit> more_;
  };

  // One list's non-empty windows sorted by start. What a walk back reads of one item shares a
  // cache line; the whole seconds of the starts are bucketed, so finding t's place reads a
  // bucket and the few starts in it instead of bisecting the whole list.
  struct alignas(64) Item {
    Window window;
    Instant reach;  // the largest end among this item and the ones before it
    uint32_t position;
  };
  struct Stabbing {
    std::vector<Item> items;
    BucketedValues start_seconds;
    // The windows holding t, into `hits` (emptied first).
    void holding(Instant t, Hits& hits) const;
  };
  struct Leaf {
    const Calendar* calendar;
    Stabbing open_windows, closed_windows, entries, overrides;
  };
  std::vector<Leaf> leaves_;
};

// A MatchIndex built on first use and then kept; safe to ask from several threads.
class LazyMatchIndex {
 public:
  const MatchIndex& get(const Calendar& calendar) const;

 private:
  mutable std::once_flag built_;
  mutable std::unique_ptr<const MatchIndex> index_;
  // Set once built: asking a built index reads this instead of going through call_once.
  mutable std::atomic<const MatchIndex*> built_index_{nullptr};
};

}  // namespace marvek
