// datetime64 arrays for the bulk lookups, read straight from the array's memory with no Python
// object per element. numpy and pandas are never imported here: an object can only be one of
// their arrays when its module is already loaded.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

#include "lib/python.h"
#include "time/instant.h"

namespace marvek::py {

// The instants of a one-dimensional numpy datetime64 array (units 'D' to 'ns', any byte order
// or stride) or of a pandas Series or Index of tz-naive datetime64 values, each read as the
// datetime of that value would be: microseconds, floored. nullopt for anything else, which the
// caller reads item by item. Fails with ValueError naming the position for NaT, with datetime's
// "year N is out of range" outside the years 1 to 9999, and with TypeError for other units.
std::optional<std::vector<Instant>> read_datetime64_array(PyObject* object);

inline constexpr size_t kArrayPiece = 4096;

// The same reading for callers that use the instants piece by piece: every value is checked
// first (so a failure comes before anything is used), then begin(count) is called and piece()
// receives the instants in order, at most kArrayPiece at a time, in a buffer that stays small.
// False, with nothing called, for an object that read_datetime64_array leaves to the caller.
bool read_datetime64_pieces(PyObject* object, const std::function<void(size_t)>& begin,
                            const std::function<void(const std::vector<Instant>&)>& piece);

}  // namespace marvek::py
