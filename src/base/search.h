// Bisection without data-dependent branches, for lookups on random keys, where a branch on each
// comparison mispredicts about half the time.
//
// Example: for values {10, 20, 30}, first_at_or_above(values, 3, 20) is 1 and (values, 3, 31) 3.
#pragma once

#include <cstddef>
#include <cstdint>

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

}  // namespace marvek
