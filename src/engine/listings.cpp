#include "engine/listings.h"

#include "base/failure.h"
#include "base/messages.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/working_time.h"

namespace marvek {

std::vector<Window> open_windows(const Calendar& calendar, Instant start, Instant end) {
  return working_windows(compile_segments(calendar, start, end), 1);
}

std::vector<Window> capacity_windows(const Calendar& calendar, Instant start, Instant end,
                                     int32_t minimum) {
  require_positive_capacity(minimum);
  return working_windows(compile_segments(calendar, start, end), minimum);
}

std::vector<Window> unavailable_windows(const Calendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  std::vector<Window> gaps;
  if (start == end) return gaps;
  Instant cursor = start;
  for (const Window& open : open_windows(calendar, start, end)) {
    if (cursor < open.start) gaps.push_back({cursor, open.start});
    cursor = max(cursor, open.end);
  }
  if (cursor < end) gaps.push_back({cursor, end});
  return gaps;
}

std::optional<Window> find_first_slot(const Calendar& calendar, Instant start, Duration duration,
                                      int32_t minimum, std::optional<Instant> search_until) {
  if (is_negative(duration)) fail(FailureKind::value, messages::kNegativeDuration);
  require_positive_capacity(minimum);
  // Chunks overlap by the slot length, so a slot crossing one chunk's end lies whole in a later
  // chunk; the first chunk holding a long enough window holds the earliest slot.
  SearchChunks chunks(start, search_range_end(start, search_until), duration);
  while (const std::optional<Window> chunk = chunks.next()) {
    const SegmentList segments = compile_segments(calendar, chunk->start, chunk->end);
    for (const Window& window : working_windows(segments, minimum)) {
      if (length(window) >= duration) return Window{window.start, window.start + duration};
    }
  }
  return std::nullopt;
}

}  // namespace marvek
