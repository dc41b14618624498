// Ownership of the Arrow C structs: an ArrowOwned<T> holds one schema, array or stream and calls
// its release callback exactly once, when it is destroyed.
//
// Example: ArrowOwned<ArrowArray> chunk;
//          stream.get_next(&stream, chunk.out());  // the chunk is released with `chunk`
#pragma once

#include <utility>

#include "columns/arrow_abi.h"

namespace marvek::columns {

template <class T>
class ArrowOwned {
 public:
  ArrowOwned() = default;
  // Moves the struct out of `source`, which is left released (release == nullptr).
  static ArrowOwned take(T& source) {
    ArrowOwned owned;
    owned.value_ = source;
    source.release = nullptr;
    return owned;
  }
  ArrowOwned(ArrowOwned&& other) noexcept : value_(std::exchange(other.value_, T{})) {}
  ArrowOwned& operator=(ArrowOwned&& other) noexcept {
    if (this != &other) {
      reset();
      value_ = std::exchange(other.value_, T{});
    }
    return *this;
  }
  ArrowOwned(const ArrowOwned&) = delete;
  ArrowOwned& operator=(const ArrowOwned&) = delete;
  ~ArrowOwned() { reset(); }

  // For a producer to fill: anything held before is released first.
  T* out() {
    reset();
    return &value_;
  }
  T& get() { return value_; }
  const T& get() const { return value_; }
  bool released() const { return value_.release == nullptr; }

  // Hands the struct over to a new owner, leaving this one empty.
  T release() { return std::exchange(value_, T{}); }

 private:
  void reset() {
    if (value_.release != nullptr) value_.release(&value_);
    value_ = T{};
  }

  T value_{};
};

}  // namespace marvek::columns
