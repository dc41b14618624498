/*
 * Lists windows over a range by filtering its compiled segments on a minimum capacity, and finds
 * the earliest slot of a given length. The unavailable listing is the complement of the open one.
 * The listings compile the whole range first, while the slot search pulls segments from a stream
 * and stops at the first fit.
 */
#include "engine/listings.h"

#include "base/failure.h"
#include "base/messages.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/stream.h"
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
  // The cursor marks how far the range is dealt with. For [0, 10) with open windows [2, 4) and [6,
  // 10), the gaps are [0, 2) and [4, 6); the cursor ends at 10, so no tail is added.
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
  // One pass carrying the current run of qualifying time: the first run to reach the slot
  // length holds the earliest slot, which is what chunks overlapping by that length find.
  SegmentStream stream(calendar, start, search_range_end(start, search_until));
  std::optional<Instant> run_start;
  while (const Segment* segment = stream.next()) {
    if (segment->capacity < minimum) {
      run_start.reset();
      continue;
    }
    // A run goes on across segments of different capacity while they qualify. With minimum 2,
    // duration 4 and segments [0, 3) of 2 and [3, 5) of 4, the slot is [0, 4).
    if (!run_start) run_start = segment->window.start;
    if (segment->window.end - *run_start >= duration) {
      return Window{*run_start, *run_start + duration};
    }
  }
  return std::nullopt;
}

}  // namespace marvek
