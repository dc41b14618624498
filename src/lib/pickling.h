// Pickling and copies. Every class whose instances carry a value gets __reduce__, returning
// (marvek._restore, (payload,)) with the value's binary payload (definition/payload.h);
// _restore reads a payload back into a new object of the class it names. copy.copy and
// copy.deepcopy go the same way, so a copy shares nothing with its original.
#pragma once

#include "lib/class_spec.h"

namespace marvek::py {

// Adds __reduce__ to the methods of a class whose instances carry a value.
void add_pickling(ClassSpec& spec);

// Inserts the function _restore(payload) into the module, outside __all__.
bool insert_restore_function(PyObject* module);

}  // namespace marvek::py
