// The alias tables: every PascalCase member also reachable under its snake_case name (methods
// and properties) or UPPER_CASE name (constants), sharing the same object.
#pragma once

#include "lib/python.h"

namespace marvek::py {

// Installs every class's aliases in table order; false with an exception set on failure.
bool install_aliases(PyObject* module);

}  // namespace marvek::py
