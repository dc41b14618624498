// The column forms of the per-instant questions, on the binding side: a method's arguments read
// as columns (one value per row) or as one value for every row, and the kernel run without the
// interpreter lock on a snapshot of the object's state.
//
// A method body first asks may_hold_columns (a few type checks, so scalar calls stay as fast as
// before); when it says yes, ColumnArgs reads the arguments that are columns, and a call whose
// arguments turn out to hold none (a list, say) goes on as a scalar call with the scalar
// messages. The other arguments are converted as the scalar call converts them, then broadcast.
//
// The answer columns take their unit from the first column argument in parameter order: ns when
// it is in ns (unless an answer lies outside the years 1678 to 2261 that ns can hold), else us. A
// pandas column (the first one, if several) makes the answer a Series on its index.
//
// Example: ColumnArgs columns(args, kTypes); if (columns.found()) { ... columns.instants(0) ... }
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "columns/columns.h"
#include "lib/arrays.h"
#include "lib/classes.h"
#include "lib/convert.h"
#include "lib/method.h"

namespace marvek::py {

// False when none of the first types.size() parameters can be a column: each is absent, None, a
// datetime or a timedelta.
inline bool may_hold_columns(const Args& args, std::span<const ColumnType> types) {
  for (size_t i = 0; i < types.size(); ++i) {
    PyObject* object = args.raw(i);
    if (object != nullptr && object != Py_None && !is_time_value(object)) return true;
  }
  return false;
}

class ColumnArgs {
 public:
  // Reads each of the first types.size() parameters that is a column of its type; ValueError
  // "Columns have different lengths: A and B." when two columns differ in length.
  ColumnArgs(const Args& args, std::span<const ColumnType> types);
  ColumnArgs(const ColumnArgs&) = delete;
  ColumnArgs& operator=(const ColumnArgs&) = delete;

  bool found() const { return first_ != kNone; }
  size_t rows() const { return rows_; }

  // Parameter i for the kernel: its column, or its one value converted as the scalar call does.
  columns::Arg instants(size_t i);
  columns::Arg durations(size_t i);
  // As above; nullopt when the parameter is absent or None.
  std::optional<columns::Arg> optional_instants(size_t i);
  std::optional<columns::Arg> optional_durations(size_t i);

  AnswerShape shape() const;

 private:
  static constexpr size_t kNone = kMaxParams;
  const Args& args_;
  std::optional<Column> columns_[kMaxParams];
  int64_t scalars_[kMaxParams] = {};
  size_t first_ = kNone;
  size_t rows_ = 0;
};

// The state a column question answers from, copied at the call's start and held without a
// borrow: an edit made meanwhile copies the state first, so it is never refused, never waits and
// never changes the answer.
template <class T>
typename Storage<T>::type snapshot_of(PyObject* self) {
  return Shared<T>(self).stored();
}

// Runs `kernel` with the interpreter lock released; it must touch no Python object.
template <class Kernel>
void without_lock(Kernel kernel) {
  struct Reacquire {
    PyThreadState* state;
    ~Reacquire() { PyEval_RestoreThread(state); }
  } reacquire{PyEval_SaveThread()};
  kernel();
}

}  // namespace marvek::py
