/*
 * Sets Python exceptions from C++ and turns a C++ exception that reaches the boundary into a
 * Python one. The raising helpers set the exception first and then throw PythonError, which
 * translate_exception recognises as already reported. Between the two, prefix_type_error may
 * rewrite a pending TypeError to name the argument.
 */
#include "lib/errors.h"

#include <new>
#include <string>

#include "base/failure.h"

namespace marvek::py {

namespace {

// Derives from BaseException so that `except Exception` does not swallow a broken invariant.
PyObject* internal_error_type() {
  static PyObject* type = PyErr_NewException("marvek.InternalError", PyExc_BaseException, nullptr);
  return type;
}

PyObject* exception_type(FailureKind kind) {
  switch (kind) {
    case FailureKind::value:
      return PyExc_ValueError;
    case FailureKind::runtime:
      return PyExc_RuntimeError;
    case FailureKind::overflow:
      return PyExc_OverflowError;
    case FailureKind::type:
      return PyExc_TypeError;
    case FailureKind::internal:
      break;
  }
  return internal_error_type();
}

}  // namespace

[[gnu::cold]] PyObject* translate_exception() noexcept {
  try {
    // Rethrowing lets one function sort the exception in flight by type; with none in flight it
    // would end the process. PythonError needs no work, as its Python exception is already set.
    // bad_alloc must be caught before std::exception, its base class.
    throw;
  } catch (const PythonError&) {
  } catch (const Failure& failure) {
    PyObject* type = exception_type(failure.kind());
    if (type != nullptr) PyErr_SetString(type, failure.message().c_str());
  } catch (const std::bad_alloc&) {
    PyErr_NoMemory();
  } catch (const std::exception& error) {
    if (PyObject* type = internal_error_type()) PyErr_SetString(type, error.what());
  } catch (...) {
    if (PyObject* type = internal_error_type()) PyErr_SetString(type, "unknown native failure");
  }
  return nullptr;
}

[[gnu::cold]] void raise_cannot_cast(PyObject* object, const char* target) {
  PyObject* name = PyType_GetQualName(Py_TYPE(object));
  // If the name lookup fails, its own exception is already pending and is the one reported.
  if (name != nullptr) {
    PyErr_Format(PyExc_TypeError, "'%U' object cannot be cast as '%s'", name, target);
    Py_DECREF(name);
  }
  throw PythonError{};
}

[[gnu::cold]] void raise(PyObject* type, const char* message) {
  PyErr_SetString(type, message);
  throw PythonError{};
}

[[gnu::cold]] void prefix_type_error(const char* name) {
  if (!PyErr_ExceptionMatches(PyExc_TypeError)) return;
  PyObject* inner = PyErr_GetRaisedException();
  PyObject* text = PyObject_Str(inner);
  PyObject* message = text ? PyUnicode_FromFormat("argument '%s': %U", name, text) : nullptr;
  PyObject* outer = message ? PyObject_CallOneArg(PyExc_TypeError, message) : nullptr;
  Py_XDECREF(text);
  Py_XDECREF(message);
  // When the new exception cannot be built, the error from that attempt stays pending and the
  // original is dropped.
  if (outer == nullptr) {
    Py_DECREF(inner);
    return;
  }
  // The new reference from PyException_GetCause is taken over by PyException_SetCause, so neither
  // needs releasing; a null cause is fine.
  PyException_SetCause(outer, PyException_GetCause(inner));
  Py_DECREF(inner);
  PyErr_SetRaisedException(outer);
}

}  // namespace marvek::py
