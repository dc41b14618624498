// Borrow flags: any number of readers or one writer per object. Conflicts only arise through
// re-entrant use (Python code run by an argument conversion); they fail with RuntimeError and
// change nothing. The counter is atomic so the rule also holds without the interpreter lock.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

#include "base/failure.h"

namespace marvek::py {

// Readers add one to the counter and a writer adds kWriter, a large negative amount, so every
// acquisition and release is a single atomic read-modify-write. A reader that finds a writer
// takes its one back; the writer releases by subtracting kWriter rather than storing 0, so such a
// passing reader never disturbs the count.
class BorrowFlag {
 public:
  void acquire_shared() {
    if (!try_acquire_shared()) [[unlikely]]
      fail(FailureKind::runtime, "Already mutably borrowed");
  }
  void release_shared() { count_.fetch_sub(1, std::memory_order_release); }

  void acquire_exclusive() {
    int32_t expected = 0;
    if (!count_.compare_exchange_strong(expected, kWriter, std::memory_order_acquire)) {
      fail(FailureKind::runtime, "Already borrowed");
    }
  }
  void release_exclusive() { count_.fetch_sub(kWriter, std::memory_order_release); }

  bool try_acquire_shared() {
    if (count_.fetch_add(1, std::memory_order_acquire) >= 0) [[likely]]
      return true;
    count_.fetch_sub(1, std::memory_order_relaxed);
    return false;
  }

 private:
  static constexpr int32_t kWriter = -(1 << 30);
  std::atomic<int32_t> count_{0};  // > 0 readers, kWriter (plus passing readers) one writer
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
