// Failure handling at the boundary. Conversions and bodies throw PythonError once a Python
// exception is set, or a core Failure; every entry point ends in translate_exception(), the
// one place where C++ failures become Python exceptions.
#pragma once

#include "lib/python.h"

namespace marvek::py {

// Thrown after a Python exception has been set.
struct PythonError {};

// Throws PythonError when a Python exception is set by the call that returned `result`.
inline PyObject* check(PyObject* result) {
  if (result == nullptr) throw PythonError{};
  return result;
}

// Sets the exception for the exception in flight and returns nullptr; call in a catch (...).
PyObject* translate_exception() noexcept;

// TypeError "'<type qualname>' object cannot be cast as '<target>'", then throws PythonError.
[[noreturn]] void raise_cannot_cast(PyObject* object, const char* target);
[[noreturn]] void raise(PyObject* type, const char* message);

// Prefixes a pending TypeError with "argument '<name>': ", keeping its cause.
void prefix_type_error(const char* name);

}  // namespace marvek::py
