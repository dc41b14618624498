// Feeds arbitrary bytes to the JSON definition reader. Reading must either give a definition or
// fail with a positioned value failure; a definition that reads must survive writing and reading
// again unchanged, in both text forms; building a calendar from it may only fail by value.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/failure.h"
#include "base/messages.h"
#include "definition/definition.h"
#include "definition/json.h"

namespace {

using marvek::Failure;
using marvek::FailureKind;

void require(bool condition) {
  if (!condition) std::abort();
}

// A positive decimal number without leading zeros.
bool is_position_number(std::string_view digits) {
  return !digits.empty() && digits.front() != '0' &&
         digits.find_first_not_of("0123456789") == std::string_view::npos;
}

// "<description> at line L column C", or the fixed message for blank text.
bool is_reader_message(std::string_view message) {
  if (message == marvek::messages::kEmptyJson) return true;
  const size_t column = message.rfind(" column ");
  const size_t line = message.rfind(" at line ", column);
  if (column == std::string_view::npos || line == std::string_view::npos || line == 0) {
    return false;
  }
  const size_t line_digits = line + std::string_view(" at line ").size();
  return is_position_number(message.substr(line_digits, column - line_digits)) &&
         is_position_number(message.substr(column + std::string_view(" column ").size()));
}

void check_round_trip(const marvek::Definition& definition) {
  for (const bool indented : {false, true}) {
    const std::string text = marvek::write_json(definition, indented);
    require(marvek::read_json(text) == definition);
  }
}

void check_replay(const marvek::Definition& definition) {
  try {
    marvek::to_calendar(definition);
  } catch (const Failure& failure) {
    require(failure.kind() == FailureKind::value);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  marvek::Definition definition;
  try {
    definition = marvek::read_json(text);
  } catch (const Failure& failure) {
    require(failure.kind() == FailureKind::value && is_reader_message(failure.message()));
    return 0;
  }
  check_round_trip(definition);
  check_replay(definition);
  return 0;
}
