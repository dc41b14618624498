// A calendar's dated items arranged to answer "which of them contain t" without walking every
// list: for each plain calendar reached (a composite's leaves, in order) its open windows, closed
// windows, entries and capacity overrides, each list sorted by start with a running maximum of
// the ends. A question bisects each list and walks back only while an earlier item can still
// reach past t, so it costs the items near t, not the calendar's size (one very long early item
// lengthens that walk for the instants it does not hold).
//
// Example: 100 000 closed windows of a few hours each: matches_at reads a handful of them.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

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
  // A few positions on the stack, more on the heap: most instants are held by a handful of items.
  class Positions {
   public:
    void clear() {
      count_ = 0;
      more_.clear();
    }
    void push_back(uint32_t position) {
      if (count_ < kInline) {
        inline_[count_++] = position;
      } else {
        more_.push_back(position);
      }
    }
    // Sorts and calls visit(position) for each, ascending.
    template <class Visit>
    void each_sorted(Visit visit) {
      if (more_.empty()) {
        std::sort(inline_, inline_ + count_);
        for (size_t i = 0; i < count_; ++i) visit(inline_[i]);
        return;
      }
      more_.insert(more_.end(), inline_, inline_ + count_);
      std::sort(more_.begin(), more_.end());
      for (const uint32_t position : more_) visit(position);
    }

   private:
    static constexpr size_t kInline = 16;
    uint32_t inline_[kInline];
    size_t count_ = 0;
    std::vector<uint32_t> more_;
  };

  // One list: the stored positions of its non-empty windows by start, their windows, the whole
  // seconds of their starts (a compact array to bisect), and the largest end among the first
  // i + 1 of them.
  struct Stabbing {
    std::vector<uint32_t> position;
    std::vector<Window> window;
    std::vector<int64_t> start_seconds;
    std::vector<Instant> reach;
    // The stored positions of the windows holding t, ascending, into `hits` (emptied first).
    void holding(Instant t, Positions& hits) const;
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
};

}  // namespace marvek
