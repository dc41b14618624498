/*
 * Builds the bucket table that lets a lookup bisect only between two neighbouring entries of
 * first_.
 */
#include "base/search.h"

#include <bit>

namespace marvek {

BucketedValues::BucketedValues(std::vector<int64_t> values) : values_(std::move(values)) {
  if (values_.empty()) return;
  const auto span = static_cast<uint64_t>(values_.back() - values_.front()) + 1;
  // For {10, 20, 30} the span is 21 and the target 4, so shift_ becomes 3: starts 10, 18, 26, 34
  // give first_ = 0, 1, 2, 3.
  const uint64_t target = std::bit_ceil(static_cast<uint64_t>(values_.size()));
  while ((span >> shift_) > target) ++shift_;
  const size_t buckets = static_cast<size_t>((span - 1) >> shift_) + 1;
  first_.resize(buckets + 1);
  size_t position = 0;
  // Runs one past the last bucket because lookups read first_[bucket + 1].
  for (size_t bucket = 0; bucket <= buckets; ++bucket) {
    const int64_t start = values_.front() + static_cast<int64_t>(bucket << shift_);
    while (position < values_.size() && values_[position] < start) ++position;
    first_[bucket] = static_cast<uint32_t>(position);
  }
}

}  // namespace marvek
