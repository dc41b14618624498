// Answers handed out as Arrow arrays through the C data interface, owning their memory: the
// array's release callback frees the values, so any consumer (pyarrow, polars...) can take
// them over without a copy.
//
// - Instants and durations are int64 microseconds ("tsu:" timestamps without a time zone,
//   "tDu" durations) or nanoseconds; kNaT becomes a null. Ints are int64 ("l") without nulls; bools
//   are bits
//   ("b"), the one layout that needs a pass of its own.
// - The schema owns nothing (its texts are static), yet carries its own release callback as
//   every schema must.
//
// Example: export_int64({0, kNaT}, ArrowAnswer::instants, array, schema)
//          gives a "tsu:" array of length 2, null count 1, whose buffers[1] is the moved vector.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "columns/arrow_abi.h"

namespace marvek::columns {

enum class ArrowAnswer { instants, durations, ints };

// Moves `values` into `array` and describes them in `schema`; both are overwritten. Instants and
// durations are in nanoseconds ("tsn:", "tDn") when `nanoseconds`, else in microseconds.
void export_int64(std::vector<int64_t> values, ArrowAnswer kind, ArrowArray& array,
                  ArrowSchema& schema, bool nanoseconds = false);

// Packs `count` bools into a new boolean array.
void export_bools(const bool* values, size_t count, ArrowArray& array, ArrowSchema& schema);

}  // namespace marvek::columns
