// Equality-only comparison, shared by TimeWindow, MarvekStateWindow and MarvekWindowMatch:
// == and != compare the values exactly; ordering raises ValueError
// "<class> only supports equality comparison."; another type gives NotImplemented.
#pragma once

#include <mutex>

#include "lib/classes.h"
#include "lib/convert.h"

namespace marvek::py {

template <class T>
PyObject* equality_compare(PyObject* self, PyObject* other, int op) noexcept {
  Box<T>* left = box_of<T>(self);
  if (!is_instance<T>(other) || !left->borrow.try_acquire_shared()) Py_RETURN_NOTIMPLEMENTED;
  SharedBorrow left_guard(left->borrow, std::adopt_lock);
  Box<T>* right = box_of<T>(other);
  if (!right->borrow.try_acquire_shared()) Py_RETURN_NOTIMPLEMENTED;
  SharedBorrow right_guard(right->borrow, std::adopt_lock);
  if (op != Py_EQ && op != Py_NE) {
    PyErr_Format(PyExc_ValueError, "%s only supports equality comparison.",
                 class_name(ClassOf<T>::id));
    return nullptr;
  }
  return from_bool((left->value == right->value) == (op == Py_EQ));
}

}  // namespace marvek::py
