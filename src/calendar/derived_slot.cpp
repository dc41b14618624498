/*
 * Hands out one process-wide mutex, constructed on the first call.
 */
#include "calendar/derived_slot.h"

namespace marvek {

std::mutex& derived_slot_lock() {
  static std::mutex lock;
  return lock;
}

}  // namespace marvek
