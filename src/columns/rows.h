// What every column kernel shares: running a scalar question row by row, with a row's failure
// carrying its position.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>

#include "base/failure.h"
#include "columns/columns.h"

namespace marvek::columns {

// ValueError "NaT at position N cannot be read as an instant.", which already names its row.
class NatFailure : public Failure {
 public:
  explicit NatFailure(size_t row);
};

// Where the answer is a bool or an int, a NaT has no answer: like a value that cannot be read,
// it fails before any row is asked, with the NatFailure of the first row holding one.
void refuse_nat(size_t rows, std::initializer_list<Arg> args);

// Calls answer(row) for each row in order; a Failure of a row is thrown again with
// " (at position N)" added to its message.
template <class Answer>
void for_each_row(size_t rows, Answer answer) {
  size_t row = 0;
  try {
    for (; row < rows; ++row) answer(row);
  } catch (const NatFailure&) {
    throw;
  } catch (const Failure& failure) {
    throw Failure(failure.kind(), failure.message() + " (at position " + std::to_string(row) + ")");
  }
}

}  // namespace marvek::columns
