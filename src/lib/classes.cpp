/*
 * Keeps one table of type pointers indexed by ClassId; an entry is null until set_type stores a
 * type there.
 */
#include "lib/classes.h"

namespace marvek::py {

namespace {

PyTypeObject* types[kClassCount] = {};

}  // namespace

const char* class_name(ClassId id) {
  return kClassNames[static_cast<int>(id)];
}
PyTypeObject* type_of(ClassId id) {
  return types[static_cast<int>(id)];
}
void set_type(ClassId id, PyTypeObject* type) {
  types[static_cast<int>(id)] = type;
}

}  // namespace marvek::py
