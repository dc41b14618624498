#include "lib/column_args.h"

#include <cstdint>

#include "lib/errors.h"

namespace marvek::py {

namespace {

[[gnu::cold, noreturn]] void refuse_lengths(size_t first, size_t other) {
  PyErr_Format(PyExc_ValueError, "Columns have different lengths: %zu and %zu.", first, other);
  throw PythonError{};
}

// A timedelta holds durations beyond 64-bit microseconds (about 292 000 years). Every question
// answers such a duration as it answers the largest one a row can carry: no working time,
// search radius or search range from an instant of the years 1 to 9999 reaches that far.
int64_t saturated_micros(Duration duration) {
  if (const std::optional<int64_t> micros = whole_microseconds(duration)) return *micros;
  return duration.seconds < 0 ? -INT64_MAX : INT64_MAX;
}

}  // namespace

ColumnArgs::ColumnArgs(const Args& args, std::span<const ColumnType> types) : args_(args) {
  for (size_t i = 0; i < types.size(); ++i) {
    PyObject* object = args.raw(i);
    if (object == nullptr || object == Py_None || is_time_value(object)) continue;
    columns_[i] = args.get(i, [&](PyObject* value) { return read_column(value, types[i]); });
    if (!columns_[i]) continue;
    const size_t length = columns_[i]->micros.size();
    if (first_ == kNone) {
      first_ = i;
      rows_ = length;
    } else if (length != rows_) {
      refuse_lengths(rows_, length);
    }
  }
}

columns::Arg ColumnArgs::instants(size_t i) {
  if (columns_[i]) return {columns_[i]->micros.data(), true};
  scalars_[i] = columns::micros_from_instant(args_.get(i, to_instant));
  return {&scalars_[i], false};
}

columns::Arg ColumnArgs::durations(size_t i) {
  if (columns_[i]) return {columns_[i]->micros.data(), true};
  scalars_[i] = saturated_micros(read_duration(args_.raw(i)));
  return {&scalars_[i], false};
}

std::optional<columns::Arg> ColumnArgs::optional_instants(size_t i) {
  if (!args_.given(i)) return std::nullopt;
  return instants(i);
}

std::optional<columns::Arg> ColumnArgs::optional_durations(size_t i) {
  if (!args_.given(i)) return std::nullopt;
  return durations(i);
}

AnswerShape ColumnArgs::shape() const {
  AnswerShape shape;
  if (found()) shape.nanoseconds = columns_[first_]->nanoseconds;
  for (const std::optional<Column>& column : columns_) {
    if (column && column->pandas) {
      shape.pandas = column->pandas.get();
      break;
    }
  }
  return shape;
}

}  // namespace marvek::py
