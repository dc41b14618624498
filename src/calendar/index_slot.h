// The place where a calendar keeps its derived index (calendar/index.h). The index is built from
// the lists on the first question that needs it, dropped by every edit, and shared by copies of
// the calendar, since it never changes once built. It is not part of the calendar's value:
// two calendars with equal lists compare equal whatever their slots hold.
//
// Questions run under a shared borrow, so two readers may meet an empty slot at once. Each builds
// a complete index into a local and then publishes it under a lock; the first one published wins
// and the other is dropped, so a reader sees either no index or a whole one, never a half-built
// one. Edits run under the exclusive borrow, so no reader is inside when reset() empties the slot.
#pragma once

#include <atomic>
#include <memory>

namespace marvek {

class CalendarIndex;

class IndexSlot {
 public:
  IndexSlot() = default;
  IndexSlot(const IndexSlot& other);
  IndexSlot(IndexSlot&& other) noexcept;
  IndexSlot& operator=(const IndexSlot& other);
  IndexSlot& operator=(IndexSlot&& other) noexcept;
  ~IndexSlot() = default;

  // The published index, or nullptr.
  const CalendarIndex* get() const { return ready_.load(std::memory_order_acquire); }
  // Publishes `built` unless another reader published first; the index now in the slot.
  const CalendarIndex& publish(std::shared_ptr<const CalendarIndex> built) const;
  // Drops the index; called by every edit, which holds the calendar exclusively.
  void reset() noexcept;

  friend bool operator==(const IndexSlot&, const IndexSlot&) { return true; }

 private:
  std::shared_ptr<const CalendarIndex> shared() const;

  mutable std::shared_ptr<const CalendarIndex> owner_;
  mutable std::atomic<const CalendarIndex*> ready_{nullptr};
};

}  // namespace marvek
