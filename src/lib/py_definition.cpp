// MarvekDefinition: the plain-data form of a calendar and its JSON text.
#include "lib/class_spec.h"

namespace marvek::py {

ClassSpec definition_class() {
  return value_class<Definition>();
}

}  // namespace marvek::py
