// The JSON text of a definition.
//
// Writing gives exactly what Python's json.dumps gives for the same data, members in record
// order: compact (separators "," and ":") or indented by two spaces, non-ASCII unescaped.
// Reading accepts the object form (any member order, unknown members skipped, duplicates
// refused) and the array form (members in order, exact counts); every failure is a value
// Failure "<description> at line L column C" (1-based, column in UTF-8 bytes), or
// "JSON cannot be empty." for blank text.
#pragma once

#include <string>
#include <string_view>

#include "definition/definition.h"

namespace marvek {

std::string write_json(const Definition& definition, bool indented);
Definition read_json(std::string_view text);

}  // namespace marvek
