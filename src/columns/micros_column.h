// A column of int64 microsecond values (kNaT for missing ones) as the kernels read it: either a
// buffer of its own, or the values buffer of the Arrow array it holds, read in place and
// released with the column.
//
// Example: MicrosColumn(std::vector<int64_t>{0, kNaT}).arg() hands both values to a kernel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "columns/arrow_owned.h"
#include "columns/columns.h"

namespace marvek::columns {

class MicrosColumn {
 public:
  MicrosColumn() = default;
  explicit MicrosColumn(std::vector<int64_t> values)
      : converted_(std::move(values)), data_(converted_.data()), size_(converted_.size()) {}
  MicrosColumn(MicrosColumn&&) noexcept = default;
  MicrosColumn& operator=(MicrosColumn&&) noexcept = default;

  const int64_t* data() const { return data_; }
  size_t size() const { return size_; }
  // Whether the values are an Arrow array's own buffer rather than a copy.
  bool in_place() const { return !chunk_.released(); }
  // Whether the values came in nanoseconds (answers may go back in the same unit).
  bool nanoseconds() const { return nanoseconds_; }

 private:
  friend class ArrowColumnReader;
  ArrowOwned<ArrowArray> chunk_;
  std::vector<int64_t> converted_;
  const int64_t* data_ = nullptr;
  size_t size_ = 0;
  bool nanoseconds_ = false;
};

}  // namespace marvek::columns
