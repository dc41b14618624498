// The straightforward algorithms the engine's searches must agree with: forward searches compile
// one whole 7-day chunk at a time (slot chunks overlapping by the slot length), and questions
// around an instant compile the whole search window. Used only by tests.
#pragma once

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/around.h"
#include "engine/segments.h"
#include "engine/working_time.h"

namespace marvek::reference {

// Calls `visit` with each working window of each chunk, chunk by chunk, until it returns true.
template <class Visit>
bool walk_chunks(const Calendar& calendar, Instant start, std::optional<Instant> until,
                 int32_t minimum, Duration overlap, Visit visit) {
  for (const Window& chunk : split_search_range(start, search_range_end(start, until), overlap)) {
    for (const Window& w :
         working_windows(compile_segments(calendar, chunk.start, chunk.end), minimum)) {
      if (visit(w)) return true;
    }
  }
  return false;
}

inline std::optional<Instant> next_open_time(const Calendar& calendar, Instant start,
                                             std::optional<Instant> until) {
  std::optional<Instant> found;
  walk_chunks(calendar, start, until, 1, Duration{}, [&](const Window& w) {
    found = w.start;
    return true;
  });
  return found;
}

// The trace, or nullopt when the duration does not fit; duration > 0.
inline std::optional<Trace> trace_work_duration(const Calendar& calendar, Instant start,
                                                Duration duration, std::optional<Instant> until) {
  Trace trace{start, duration, start, {}};
  Duration remaining = duration;
  const bool placed = walk_chunks(calendar, start, until, 1, Duration{}, [&](const Window& w) {
    const Duration take = min(remaining, length(w));
    trace.steps.push_back({{w.start, w.start + take}, take});
    if (take == remaining) {
      trace.result = w.start + take;
      return true;
    }
    remaining = remaining - take;
    return false;
  });
  if (!placed) return std::nullopt;
  return trace;
}

inline std::optional<Window> find_first_slot(const Calendar& calendar, Instant start,
                                             Duration duration, int32_t minimum,
                                             std::optional<Instant> until) {
  std::optional<Window> slot;
  walk_chunks(calendar, start, until, minimum, duration, [&](const Window& w) {
    if (length(w) < duration) return false;
    slot = Window{w.start, w.start + duration};
    return true;
  });
  return slot;
}

inline bool window_has_capacity(const Calendar& calendar, const Window& window, int32_t minimum) {
  const SegmentList segments = compile_segments(calendar, window.start, window.end);
  return std::all_of(segments.begin(), segments.end(),
                     [minimum](const Segment& s) { return s.capacity >= minimum; });
}

// The whole search window compiled at once.
inline Surroundings surroundings(const Calendar& calendar, Instant t,
                                 std::optional<Duration> radius) {
  const Window window = search_window(t, radius);
  const SegmentList segments = compile_segments(calendar, window.start, window.end);
  Surroundings found;
  for (size_t i = 0; i < segments.size(); ++i) {
    const Window& w = segments[i].window;
    if (i > 0 && w.start < t) found.previous = w.start;
    if (i > 0 && w.start > t && !found.next) found.next = w.start;
    if (contains(w, t)) {
      found.current = w;
      found.capacity = segments[i].capacity;
    }
  }
  return found;
}

}  // namespace marvek::reference
