// numpy and pandas columns, read straight from the array's memory with no Python object per
// element, and the answer columns written back. numpy and pandas are never imported here: an
// object can only be one of their arrays when its module is already loaded, and answers are made
// by calling the loaded modules.
//
// Reading: a column is a one-dimensional numpy datetime64 array (timedelta64 for durations) of
// unit D, h, m, s, ms, us or ns, in any byte order or stride, or a pandas Series or Index of such
// tz-naive values. Each value reads as the datetime (timedelta) of it would be: microseconds,
// floored. NaT stays columns::kNaT. Instants outside the years 1 to 9999 fail with ValueError
// "year N is out of range (at position i)"; durations beyond 64-bit microseconds (which no
// question can tell apart) read as the largest ones; other units fail with TypeError.
//
// Writing: an AnswerColumn is a new numpy array that a kernel fills without the interpreter lock;
// finish() turns it into the answer the caller sees (numpy, or a pandas Series on the index of the
// pandas column asked about).
//
// Example: read_column(series, ColumnType::instants)->micros holds the series' instants; an
//          AnswerColumn(n, AnswerType::instants) filled by a kernel and finished with that
//          column's AnswerShape gives a datetime64 Series on the same index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "lib/python.h"
#include "time/instant.h"

namespace marvek::py {

struct ReleaseObject {
  void operator()(PyObject* object) const { Py_DECREF(object); }
};
using ObjectRef = std::unique_ptr<PyObject, ReleaseObject>;

enum class ColumnType { instants, durations };

struct Column {
  std::vector<int64_t> micros;  // columns::kNaT for NaT
  bool nanoseconds = false;     // the values were in ns
  ObjectRef pandas;             // the Series or Index read; null for a numpy array
};

// The column `object` is, or nullopt for anything else (the caller reads it as one value).
std::optional<Column> read_column(PyObject* object, ColumnType type);

// What every answer column of a call keeps from the columns asked about: instants and durations
// come back in ns when `nanoseconds`, else in us; a pandas column's answers come back as a Series
// on its index (a Series keeps its name too).
struct AnswerShape {
  bool nanoseconds = false;
  PyObject* pandas = nullptr;  // borrowed from the Column
};

enum class AnswerType { instants, durations, flags, counts };

class AnswerColumn {
 public:
  AnswerColumn(size_t rows, AnswerType type);
  AnswerColumn(const AnswerColumn&) = delete;
  AnswerColumn& operator=(const AnswerColumn&) = delete;
  ~AnswerColumn();

  // The memory to fill: microseconds (kNaT for none) for instants and durations, capacities and
  // ticks for counts.
  int64_t* values() const { return static_cast<int64_t*>(buffer_.buf); }
  bool* flags() const { return static_cast<bool*>(buffer_.buf); }

  // The answer: ValueError "year N is out of range (at position i)" for an instant no datetime
  // can hold; ns values when asked for and every value fits, else us.
  PyObject* finish(const AnswerShape& shape);

 private:
  AnswerType type_;
  size_t rows_;
  ObjectRef array_;
  Py_buffer buffer_{};
};

// The instants of a datetime64 column with NaT refused (ValueError "NaT at position N cannot be
// read as an instant."), for the bulk lookups; nullopt for anything that is not one.
std::optional<std::vector<Instant>> read_datetime64_array(PyObject* object);

inline constexpr size_t kArrayPiece = 4096;

// The same reading for callers that use the instants piece by piece: every value is checked
// first (so a failure comes before anything is used), then begin(count) is called and piece()
// receives the instants in order, at most kArrayPiece at a time.
// False, with nothing called, for an object that read_datetime64_array leaves to the caller.
bool read_datetime64_pieces(PyObject* object, const std::function<void(size_t)>& begin,
                            const std::function<void(const std::vector<Instant>&)>& piece);

}  // namespace marvek::py
