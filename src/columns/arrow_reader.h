// Reading timestamp and duration columns that another library hands over through the Arrow C
// data interface, as the int64 microsecond values the column kernels take.
//
// - Instants are read from timestamps of unit s, ms, us or ns without a time zone (formats
//   "tss:" to "tsn:"), durations from durations of the same units ("tDs" to "tDn"). Each value
//   becomes the microseconds of the Python datetime or timedelta it stands for: nanoseconds are
//   floored to whole microseconds (-1 ns is -1 us), as numpy converts them.
// - A null becomes kNaT. Chunks follow one another in order.
// - Failures (Failure, before any value is handed out):
//     a timestamp with a time zone: TypeError "expected a datetime without tzinfo";
//     any other format: TypeError "cannot read Arrow values of format 'F' as instants (...)";
//     a struct that contradicts itself or the format (buffer count, negative or overflowing
//     length and offset, null count without validity buffer, missing values buffer, children,
//     a released array): ValueError "malformed Arrow array: ...";
//     an instant outside the years 1 to 9999: ValueError "year N is out of range (at position
//     i)", i counted over the whole column.
//   A duration beyond 64-bit microseconds (which no question can tell apart from the largest
//   one) reads as the largest one, +-INT64_MAX.
//   The C interface carries no buffer sizes, so a buffer shorter than its array's offset plus
//   length is the one lie that cannot be caught here.
//
// Example: an array of format "tsn:" holding {1, null} reads as {0, kNaT}.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "columns/arrow_abi.h"
#include "columns/arrow_owned.h"
#include "columns/columns.h"
#include "columns/micros_column.h"

namespace marvek::columns {

enum class ArrowValues { instants, durations };

// What an Arrow format string says about values read as instants or durations.
struct ArrowTimeType {
  ArrowValues values;
  int64_t units_per_second;  // 1, 1'000, 1'000'000 or 1'000'000'000
};

// The type of `format` when it can be read as `wanted`; a Failure otherwise (see above).
ArrowTimeType parse_time_format(std::string_view format, ArrowValues wanted);

// Reads the chunks of one column in order: each chunk is checked whole before it is converted.
class ArrowColumnReader {
 public:
  // Checks the schema (not released, a format, no children or dictionary) and its format.
  ArrowColumnReader(const ArrowSchema& schema, ArrowValues wanted);

  // Reads a chunk, taking it over.
  void add(ArrowOwned<ArrowArray> chunk);
  MicrosColumn finish() &&;

 private:
  ArrowTimeType type_;
  std::string format_;
  std::vector<ArrowOwned<ArrowArray>> chunks_;
  int64_t total_ = 0;
};

// The whole column of one array with its schema, taking the array over.
MicrosColumn read_arrow_array(const ArrowSchema& schema, ArrowOwned<ArrowArray> array,
                              ArrowValues wanted);

// The whole column of a stream, every chunk it yields; a failing callback is a ValueError with
// the stream's own error text.
MicrosColumn read_arrow_stream(ArrowArrayStream& stream, ArrowValues wanted);

}  // namespace marvek::columns
