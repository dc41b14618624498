// MarvekCalendar: construction, editing, entries, composites and definitions.
#include "lib/class_spec.h"

namespace marvek::py {

ClassSpec calendar_class() {
  ClassSpec spec = value_class<Calendar>();
  spec.methods = calendar_query_methods();
  return spec;
}

}  // namespace marvek::py
