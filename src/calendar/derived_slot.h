// A place where a calendar keeps a derived structure that is built on the first question that
// needs it, dropped by every edit and shared by copies of the calendar. It is not part of the
// calendar's value: two calendars with equal lists compare equal whatever their slots hold.
//
// Questions run under a shared borrow, so two readers may meet an empty slot at once. Each builds
// a complete structure into a local and then publishes it under a lock; the first one published
// wins and the other is dropped, so a reader sees either nothing or a whole structure. Edits run
// under the exclusive borrow, so no reader is inside when reset() empties the slot.
#pragma once

#include <atomic>
#include <memory>
#include <mutex>

namespace marvek {

template <class Derived>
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

  // The published structure, or nullptr.
  const Derived* get() const { return ready_.load(std::memory_order_acquire); }
  // Publishes `built` unless another reader published first; the structure now in the slot.
  const Derived& publish(std::shared_ptr<const Derived> built) const {
    const std::lock_guard<std::mutex> lock(publish_lock);
    if (owner_ == nullptr) {
      owner_ = std::move(built);
      ready_.store(owner_.get(), std::memory_order_release);
    }
    return *owner_;
  }
  // Drops the structure; called by every edit, which holds the calendar exclusively.
  void reset() noexcept {
    owner_.reset();
    ready_.store(nullptr, std::memory_order_relaxed);
  }

  friend bool operator==(const DerivedSlot&, const DerivedSlot&) { return true; }

 private:
  std::shared_ptr<const Derived> shared() const {
    const std::lock_guard<std::mutex> lock(publish_lock);
    return owner_;
  }

  // One lock per kind of structure: publishing is rare (once per edit), so it is never contended.
  inline static std::mutex publish_lock;
  mutable std::shared_ptr<const Derived> owner_;
  mutable std::atomic<const Derived*> ready_{nullptr};
};

}  // namespace marvek
