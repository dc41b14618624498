// Searches of ascending 64-bit values. Bisection without data-dependent branches, for lookups on
// random keys, where a branch on each comparison mispredicts about half the time; and a bucket
// index that narrows a search to the few values in the key's bucket, so a search costs about the
// same whatever the number of values (a long chain of dependent loads is what a long bisection
// waits on, even in cache).
//
// Example: for values {10, 20, 30}, first_at_or_above(values, 3, 20) is 1 and (values, 3, 31) 3;
//          BucketedValues({10, 20, 30}).first_at_or_above(20) is 1 as well.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace marvek {

// Position of the first value at or above `key` in ascending `values[0, count)` (count when none
// is), with no data-dependent branch: each halving step picks its half with a mask.
inline size_t first_at_or_above(const int64_t* values, size_t count, int64_t key) {
  const int64_t* first = values;
  while (count > 1) {
    const size_t half = count / 2;
    const size_t step = half & (size_t{0} - static_cast<size_t>(first[half - 1] < key));
    first += step;
    count -= half;
  }
  return static_cast<size_t>(first - values) + (count == 1 && *first < key ? 1 : 0);
}

// Ascending values with buckets over [front, back]: a power of two wide, at most about twice as
// many as the values (so a thousand years of seconds with two values is two buckets), each
// knowing the first value at or above its start.
class BucketedValues {
 public:
  BucketedValues() = default;
  explicit BucketedValues(std::vector<int64_t> values);

  // Position of the first value at or above `key` (size() when none is).
  size_t first_at_or_above(int64_t key) const {
    if (values_.empty() || key <= values_.front()) return 0;
    if (key > values_.back()) return values_.size();
    const auto bucket = static_cast<size_t>(static_cast<uint64_t>(key - values_.front()) >> shift_);
    const size_t low = first_[bucket];
    return low + marvek::first_at_or_above(values_.data() + low, first_[bucket + 1] - low, key);
  }

  const std::vector<int64_t>& values() const { return values_; }
  size_t size() const { return values_.size(); }
  size_t bucket_count() const { return first_.empty() ? 0 : first_.size() - 1; }

 private:
  std::vector<int64_t> values_;
  std::vector<uint32_t> first_;  // first_[b]: first value at or above bucket b's start
  int shift_ = 0;                // buckets are 2^shift_ wide
};

}  // namespace marvek
