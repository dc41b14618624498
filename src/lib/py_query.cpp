// MarvekPointQuery and MarvekRangeQuery: a calendar copy bound to one instant or one range.
#include "lib/class_spec.h"

namespace marvek::py {

ClassSpec point_query_class() {
  return value_class<PointQuery>();
}
ClassSpec range_query_class() {
  return value_class<RangeQuery>();
}

}  // namespace marvek::py
