#include "engine/working_time.h"

#include "base/failure.h"
#include "base/messages.h"
#include "engine/segments.h"

namespace marvek {
namespace {

// Overlaps above half a chunk widen the chunk instead of shrinking its advance.
constexpr Duration kWidenAbove{kSearchChunk.seconds / 2, 0};

std::optional<Duration> chunk_step(Duration overlap) {
  if (overlap <= kWidenAbove) return kSearchChunk;
  return checked_add(overlap, kSearchChunk);
}

void require_non_negative(Duration duration) {
  if (is_negative(duration)) fail(FailureKind::value, messages::kNegativeDuration);
}

// Calls `visit` with each working window of each chunk of [start, search end), chunk by chunk,
// until it returns true; false when the chunks ran out first.
template <class Visit>
bool walk_working_windows(const Calendar& calendar, Instant start,
                          std::optional<Instant> search_until, Visit visit) {
  SearchChunks chunks(start, search_range_end(start, search_until), Duration{});
  while (const std::optional<Window> chunk = chunks.next()) {
    const SegmentList segments = compile_segments(calendar, chunk->start, chunk->end);
    for (const Window& window : working_windows(segments, 1)) {
      if (visit(window)) return true;
    }
  }
  return false;
}

}  // namespace

SearchChunks::SearchChunks(Instant from, Instant to, Duration overlap)
    : cursor_(from), to_(to), overlap_(overlap), step_(chunk_step(overlap)) {}

std::optional<Window> SearchChunks::next() {
  if (!(cursor_ < to_)) return std::nullopt;
  const std::optional<Instant> stepped = step_ ? checked_add(cursor_, *step_) : std::nullopt;
  const Instant chunk_end = stepped ? min(*stepped, to_) : to_;
  const Window chunk{cursor_, chunk_end};
  const Instant next = is_positive(overlap_) && chunk_end < to_ ? chunk_end - overlap_ : chunk_end;
  cursor_ = next > cursor_ ? next : chunk_end;
  return chunk;
}

std::vector<Window> split_search_range(Instant from, Instant to, Duration overlap) {
  std::vector<Window> chunks;
  SearchChunks cursor(from, to, overlap);
  while (const std::optional<Window> chunk = cursor.next()) chunks.push_back(*chunk);
  return chunks;
}

std::vector<Window> working_windows(const SegmentList& segments, int32_t minimum) {
  // Segments are sorted and gap-free, so runs of qualifying segments merge as they come.
  std::vector<Window> windows;
  for (const Segment& segment : segments) {
    if (segment.capacity < minimum || is_empty(segment.window)) continue;
    if (!windows.empty() && segment.window.start <= windows.back().end) {
      windows.back().end = max(windows.back().end, segment.window.end);
    } else {
      windows.push_back(segment.window);
    }
  }
  return windows;
}

Instant search_range_end(Instant start, std::optional<Instant> search_until) {
  if (search_until) return *search_until;
  return checked_add(start, kDefaultSearchRange).value_or(kMaxInstant);
}

std::optional<Instant> next_open_time(const Calendar& calendar, Instant start,
                                      std::optional<Instant> search_until) {
  // Windows are cut to their chunk, so the first one never starts before `start`.
  std::optional<Instant> found;
  walk_working_windows(calendar, start, search_until, [&](const Window& window) {
    found = window.start;
    return true;
  });
  return found;
}

Instant add_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until) {
  require_non_negative(duration);
  if (is_zero(duration)) return start;
  Duration remaining = duration;
  Instant result;
  const bool placed = walk_working_windows(calendar, start, search_until, [&](const Window& w) {
    const Duration available = length(w);
    if (available < remaining) {
      remaining = remaining - available;
      return false;
    }
    result = w.start + remaining;
    return true;
  });
  if (!placed) fail(FailureKind::runtime, messages::kWorkNotFound);
  return result;
}

Trace trace_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until) {
  require_non_negative(duration);
  Trace trace{start, duration, start, {}};
  if (is_zero(duration)) return trace;
  Duration remaining = duration;
  const bool placed = walk_working_windows(calendar, start, search_until, [&](const Window& w) {
    const Duration take = min(remaining, length(w));
    trace.steps.push_back({{w.start, w.start + take}, take});
    if (take == remaining) {
      trace.result = w.start + remaining;
      return true;
    }
    remaining = remaining - take;
    return false;
  });
  if (!placed) fail(FailureKind::runtime, messages::kWorkNotFound);
  return trace;
}

Duration working_duration_between(const Calendar& calendar, Instant start, Instant end) {
  return working_duration(compile_segments(calendar, start, end));
}

}  // namespace marvek
