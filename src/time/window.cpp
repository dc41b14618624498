/*
 * Builds checked windows and reduces lists of them to sorted, separate ones within the same
 * buffer.
 */
#include "time/window.h"

#include <algorithm>

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

Window make_window(Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  return {start, end};
}

std::vector<Window> normalize_windows(std::vector<Window> windows) {
  std::erase_if(windows, [](const Window& w) { return is_empty(w); });
  std::sort(windows.begin(), windows.end(), starts_before);
  size_t kept = 0;
  for (const Window& window : windows) {
    if (kept > 0 && window.start <= windows[kept - 1].end) {
      // The earlier window may reach further: [08:00, 12:00) followed by [09:00, 10:00) must keep
      // 12:00.
      windows[kept - 1].end = max(windows[kept - 1].end, window.end);
    } else {
      // kept never exceeds the index being read, so no unread window is overwritten.
      windows[kept++] = window;
    }
  }
  windows.resize(kept);
  return windows;
}

}  // namespace marvek
