// Borrow flags: any number of readers or one writer per object. Conflicts only arise through
// re-entrant use (Python code run by an argument conversion); they fail with RuntimeError and
// change nothing. The counter is atomic so the rule also holds without the interpreter lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/failure.h"

namespace marvek::py {

class BorrowFlag {
 public:
  void acquire_shared() {
    int32_t current = count_.load(std::memory_order_relaxed);
    do {
      if (current < 0) fail(FailureKind::runtime, "Already mutably borrowed");
    } while (!count_.compare_exchange_weak(current, current + 1, std::memory_order_acquire));
  }
  void release_shared() { count_.fetch_sub(1, std::memory_order_release); }

  void acquire_exclusive() {
    int32_t expected = 0;
    if (!count_.compare_exchange_strong(expected, -1, std::memory_order_acquire)) {
      fail(FailureKind::runtime, "Already borrowed");
    }
  }
  void release_exclusive() { count_.store(0, std::memory_order_release); }

  bool try_acquire_shared() {
    int32_t current = count_.load(std::memory_order_relaxed);
    do {
      if (current < 0) return false;
    } while (!count_.compare_exchange_weak(current, current + 1, std::memory_order_acquire));
    return true;
  }

 private:
  std::atomic<int32_t> count_{0};  // > 0 readers, -1 one writer
};

class SharedBorrow {
 public:
  explicit SharedBorrow(BorrowFlag& flag) : flag_(&flag) { flag.acquire_shared(); }
  // Adopts a borrow already taken with try_acquire_shared.
  SharedBorrow(BorrowFlag& flag, std::adopt_lock_t) : flag_(&flag) {}
  SharedBorrow(const SharedBorrow&) = delete;
  SharedBorrow& operator=(const SharedBorrow&) = delete;
  ~SharedBorrow() { flag_->release_shared(); }

 private:
  BorrowFlag* flag_;
};

class ExclusiveBorrow {
 public:
  explicit ExclusiveBorrow(BorrowFlag& flag) : flag_(&flag) { flag.acquire_exclusive(); }
  ExclusiveBorrow(const ExclusiveBorrow&) = delete;
  ExclusiveBorrow& operator=(const ExclusiveBorrow&) = delete;
  ~ExclusiveBorrow() { flag_->release_exclusive(); }

 private:
  BorrowFlag* flag_;
};

}  // namespace marvek::py
