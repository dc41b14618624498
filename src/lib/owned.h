// A strong reference owned by a scope: dropped when the scope ends (an exception included),
// unless handed on with release().
#pragma once

#include <memory>

#include "lib/python.h"

namespace marvek::py {

struct DropReference {
  void operator()(PyObject* object) const { Py_DECREF(object); }
};
using Owned = std::unique_ptr<PyObject, DropReference>;

}  // namespace marvek::py
