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
// Writing: an AnswerColumn is a new numpy array (or, for Arrow, a buffer of marvek's own) that a
// kernel fills without the interpreter lock; finish() turns it into the answer the caller sees
// (numpy, a pandas Series on the index of the pandas column asked about, or an Arrow column of
// the kind asked about).
//
// Example: read_column(series, ColumnType::instants)->micros holds the series' instants; an
//          AnswerColumn(n, AnswerType::instants, shape) made with that column's AnswerShape and
//          filled by a kernel finishes as a datetime64 Series on the same index.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "columns/micros_column.h"
#include "lib/owned.h"
#include "lib/python.h"
#include "time/instant.h"

namespace marvek::py {

enum class ColumnType { instants, durations };

struct Column {
  columns::MicrosColumn micros;  // columns::kNaT for NaT
  bool nanoseconds = false;      // the values were in ns
  Owned pandas;                  // the Series or Index read; null for a numpy array
  Owned arrow;                   // the Arrow column read; null for numpy or pandas
};

// The column `object` is, or nullopt for anything else (the caller reads it as one value). Any
// object but a pandas one that exports Arrow data (lib/arrow.h) is read as an Arrow column.
std::optional<Column> read_column(PyObject* object, ColumnType type);

// What every answer column of a call keeps from the columns asked about: instants and durations
// come back in ns when `nanoseconds`, else in us; a pandas column's answers come back as a Series
// on its index (a Series keeps its name too), an Arrow column's as the same kind of Arrow column
// (nulls for NaT), whichever of the two comes first.
struct AnswerShape {
  bool nanoseconds = false;
  PyObject* pandas = nullptr;  // borrowed from the Column
  PyObject* arrow = nullptr;   // borrowed from the Column
};

enum class AnswerType { instants, durations, flags, counts };

// The memory of an answer for Arrow is marvek's own and moves into the exported array; numpy is
// not needed on that path.
class AnswerColumn {
 public:
  AnswerColumn(size_t rows, AnswerType type, const AnswerShape& shape);
  AnswerColumn(const AnswerColumn&) = delete;
  AnswerColumn& operator=(const AnswerColumn&) = delete;
  ~AnswerColumn();

  // The memory to fill: microseconds (kNaT for none) for instants and durations, capacities and
  // ticks for counts.
  int64_t* values() const { return static_cast<int64_t*>(memory_); }
  bool* flags() const { return static_cast<bool*>(memory_); }

  // The answer: ValueError "year N is out of range (at position i)" for an instant no datetime
  // can hold; ns values when asked for and every value fits, else us.
  PyObject* finish();

 private:
  AnswerType type_;
  size_t rows_;
  AnswerShape shape_;
  Owned array_;
  Py_buffer buffer_{};
  std::vector<int64_t> arrow_values_;
  std::unique_ptr<bool[]> arrow_flags_;
  void* memory_ = nullptr;
};

// The instants of a datetime64 column with NaT refused (ValueError "NaT at position N cannot be
// read as an instant."), for the bulk lookups; nullopt for anything that is not one.
std::optional<std::vector<Instant>> read_datetime64_array(PyObject* object);

// The instants of an Arrow column (as read_column reads one) for the bulk lookups, a null
// refused as NaT is; nullopt for anything that is not one.
std::optional<std::vector<Instant>> read_arrow_instants(PyObject* object);

}  // namespace marvek::py
