#include "time/window.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

Window make_window(Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  return {start, end};
}

}  // namespace marvek
