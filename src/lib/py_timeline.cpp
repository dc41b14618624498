// MarvekTimeline and MarvekTimelineBatch: a calendar compiled once, and several of them.
#include "lib/class_spec.h"

namespace marvek::py {

ClassSpec timeline_class() {
  return value_class<Timeline>();
}
ClassSpec timeline_batch_class() {
  return value_class<std::vector<Timeline>>();
}

}  // namespace marvek::py
