// The place where a calendar keeps a derived index (the point index of calendar/index.h, the
// working-time index of engine/working_index.h). An index is built from the lists on the first
// question that needs it, dropped by every edit, and shared by copies of the calendar, since what
// it answers never changes until the next edit. It is not part of the calendar's value: two
// calendars with equal lists compare equal whatever their slots hold.
//
// Questions run under a shared borrow, so two readers may meet an empty slot at once. Each builds
// a complete index into a local and then publishes it; the first one published wins and the
// other is dropped, so a reader sees either no index or a whole one, never a half-built one.
// Readers find a published index through one atomic pointer, without a lock. Edits run under the
// exclusive borrow, so no reader is inside when reset() empties the slot.
//
// The owning pointer is written when an index is published and read when a slot is copied (a
// copy of a calendar, taken under a shared borrow, may meet a reader publishing), so both take
// derived_slot_lock(). One lock serves every slot in the process: it is held only for a pointer
// swap or copy, once per index built and once per calendar copied, and never by a question that
// finds its index built, so a lock in every calendar and component would buy nothing.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace marvek {

std::mutex& derived_slot_lock();

template <class Index>
class DerivedSlot {
 public:
  DerivedSlot() = default;
  DerivedSlot(const DerivedSlot& other) : owner_(other.shared()), ready_(owner_.get()) {}
  DerivedSlot(DerivedSlot&& other) noexcept
      : owner_(std::move(other.owner_)), ready_(owner_.get()) {
    other.ready_.store(nullptr, std::memory_order_relaxed);
  }
  DerivedSlot& operator=(const DerivedSlot& other) {
    if (this != &other) {
      owner_ = other.shared();
      ready_.store(owner_.get(), std::memory_order_release);
    }
    return *this;
  }
  DerivedSlot& operator=(DerivedSlot&& other) noexcept {
    if (this != &other) {
      owner_ = std::move(other.owner_);
      ready_.store(owner_.get(), std::memory_order_release);
      other.ready_.store(nullptr, std::memory_order_relaxed);
    }
    return *this;
  }
  ~DerivedSlot() = default;

  // The published index, or nullptr.
  const Index* get() const { return ready_.load(std::memory_order_acquire); }

  // Publishes `built` unless another reader published first; the index now in the slot.
  const Index& publish(std::shared_ptr<const Index> built) const {
    const std::lock_guard<std::mutex> lock(derived_slot_lock());
    if (owner_ == nullptr) {
      owner_ = std::move(built);
      ready_.store(owner_.get(), std::memory_order_release);
    }
    return *owner_;
  }

  // Drops the index; called by every edit, which holds the calendar exclusively.
  void reset() noexcept {
    owner_.reset();
    ready_.store(nullptr, std::memory_order_relaxed);
  }

  friend bool operator==(const DerivedSlot&, const DerivedSlot&) { return true; }

 private:
  std::shared_ptr<const Index> shared() const {
    const std::lock_guard<std::mutex> lock(derived_slot_lock());
    return owner_;
  }

  mutable std::shared_ptr<const Index> owner_;
  mutable std::atomic<const Index*> ready_{nullptr};
};

class CalendarIndex;
using IndexSlot = DerivedSlot<CalendarIndex>;

}  // namespace marvek
