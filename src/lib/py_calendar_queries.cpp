// The questions a MarvekCalendar answers: point evaluation, working time, listings, slots,
// transitions, analysis, query handles and compilation into a timeline.
#include "lib/class_spec.h"

namespace marvek::py {

std::vector<MethodEntry> calendar_query_methods() {
  return {};
}

}  // namespace marvek::py
