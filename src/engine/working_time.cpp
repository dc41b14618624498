/*
 * Answers questions about working time: when it next opens, when a given amount of it has passed,
 * and how much lies between two instants. The plain queries ask working_index first and compute
 * the answer another way when it has none, while trace_work_duration goes straight to the walk.
 * Forward walks run through walk_working_time, which hands working stretches to a visitor until
 * the visitor returns true. Visitors keep their running state, such as the duration still to
 * place, in captured locals, so they depend on stretches arriving in time order.
 */
#include "engine/working_time.h"

#include "base/failure.h"
#include "base/messages.h"
#include "engine/segments.h"
#include "engine/stream.h"
#include "engine/working_index.h"

namespace marvek {
namespace {

// Overlaps above half a chunk widen the chunk instead of shrinking its advance.
constexpr Duration kWidenAbove{kSearchChunk.seconds / 2, 0};

// With an overlap of 5 days the step is 12 days, so moving back 5 from the chunk's end still gains
// 7. The result is absent when the sum overflows.
std::optional<Duration> chunk_step(Duration overlap) {
  if (overlap <= kWidenAbove) return kSearchChunk;
  return checked_add(overlap, kSearchChunk);
}

void require_non_negative(Duration duration) {
  if (is_negative(duration)) fail(FailureKind::value, messages::kNegativeDuration);
}

// Calls `visit(stretch, starts_chunk)` with the working time of [start, search end) in time
// order, each working segment cut at the 7-day chunk ends from `start`, until it returns true;
// false when the range ran out first. `starts_chunk` tells a stretch that begins a chunk, where
// the chunked walk begins a new working window.
template <class Visit>
bool walk_working_time(const Calendar& calendar, Instant start, std::optional<Instant> search_until,
                       Visit visit) {
  const Instant end = search_range_end(start, search_until);
  SegmentStream stream(calendar, start, end);
  SearchChunks chunks(start, end, Duration{});
  std::optional<Window> chunk = chunks.next();
  while (const Segment* segment = stream.next()) {
    if (segment->capacity < 1) continue;
    // Chunks cover the range without gaps, so one that ends after this start exists as long as the
    // segment starts inside [start, end). The loop below relies on that when it reads the chunk
    // unchecked.
    Instant from = segment->window.start;
    while (chunk->end <= from) chunk = chunks.next();
    for (;;) {
      // A segment from day 5 to day 9 is visited as [5, 7) and then [7, 9), the second with
      // starts_chunk true. When segment and chunk end together, the chunk is left as it is and the
      // next segment moves past it.
      const Window stretch{from, min(segment->window.end, chunk->end)};
      if (visit(stretch, stretch.start == chunk->start)) return true;
      if (stretch.end == segment->window.end) break;
      from = stretch.end;
      chunk = chunks.next();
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
  // Only a chunk that ends before to_ steps back. For days [0, 10) and an overlap of 1 the chunks
  // are [0, 7) and [6, 10); stepping back from the last one would add [9, 10), which is already
  // covered.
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
    // With capacity 1 in [8, 12) and 2 in [12, 17), a minimum of 1 gives the single window [8, 17)
    // and a minimum of 2 gives [12, 17).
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
  const Instant end = search_range_end(start, search_until);
  if (const auto known =
          working_index(calendar).next_open(calendar, block_position(start), block_position(end))) {
    // The outer optional says whether the index could answer at all, the inner one whether it
    // found an open time. An inner nullopt is therefore a final answer and must not lead to the
    // walk.
    if (!*known) return std::nullopt;
    return instant_at(**known);
  }
  return streamed_next_open_time(calendar, start, search_until);
}

std::optional<Instant> streamed_next_open_time(const Calendar& calendar, Instant start,
                                               std::optional<Instant> search_until) {
  // The stream begins at `start`, so the first stretch never starts before it.
  std::optional<Instant> found;
  walk_working_time(calendar, start, search_until, [&](const Window& stretch, bool) {
    found = stretch.start;
    return true;
  });
  return found;
}

Instant add_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until) {
  require_non_negative(duration);
  // Zero is answered before any search, so start comes back unchanged even when it lies in closed
  // time or the search range is empty.
  if (is_zero(duration)) return start;
  const Instant end = search_range_end(start, search_until);
  if (const auto known = working_index(calendar).add_work(calendar, block_position(start), duration,
                                                          block_position(end))) {
    if (!*known) fail(FailureKind::runtime, messages::kWorkNotFound);
    return instant_at(**known);
  }
  return streamed_add_work_duration(calendar, start, duration, search_until);
}

Instant streamed_add_work_duration(const Calendar& calendar, Instant start, Duration duration,
                                   std::optional<Instant> search_until) {
  require_non_negative(duration);
  if (is_zero(duration)) return start;
  Duration remaining = duration;
  Instant result;
  const bool placed =
      walk_working_time(calendar, start, search_until, [&](const Window& stretch, bool) {
        const Duration available = length(stretch);
        // The comparison is strict so that work which exactly fills a stretch ends there, not at
        // the start of the next one. For 8 hours over [08, 12) and [13, 17), the first leaves 4
        // hours and the second gives 17:00.
        if (available < remaining) {
          remaining = remaining - available;
          return false;
        }
        result = stretch.start + remaining;
        return true;
      });
  if (!placed) fail(FailureKind::runtime, messages::kWorkNotFound);
  return result;
}

Trace trace_work_duration(const Calendar& calendar, Instant start, Duration duration,
                          std::optional<Instant> search_until) {
  require_non_negative(duration);
  // The result starts out as start, which is already the full answer for a zero duration, with no
  // steps.
  Trace trace{start, duration, start, {}};
  if (is_zero(duration)) return trace;
  Duration remaining = duration;
  // A stretch that continues the last step inside its chunk extends it: steps are working
  // windows cut to their chunk, as a chunk-by-chunk walk forms them.
  const bool placed = walk_working_time(
      calendar, start, search_until, [&](const Window& stretch, bool starts_chunk) {
        const Duration take = min(remaining, length(stretch));
        const Window taken{stretch.start, stretch.start + take};
        // Segments also split where only the capacity changes, so [8, 12) and [12, 17) inside one
        // chunk become one step [8, 17). If 12 were a chunk end, starts_chunk would keep them as
        // two steps.
        if (!starts_chunk && !trace.steps.empty() &&
            trace.steps.back().window.end == stretch.start) {
          trace.steps.back().window.end = taken.end;
          trace.steps.back().duration = trace.steps.back().duration + take;
        } else {
          trace.steps.push_back({taken, take});
        }
        if (take == remaining) {
          trace.result = taken.end;
          return true;
        }
        remaining = remaining - take;
        return false;
      });
  if (!placed) fail(FailureKind::runtime, messages::kWorkNotFound);
  return trace;
}

Duration working_duration_between(const Calendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  if (start == end) return {};
  if (const auto known = working_index(calendar).worked_between(calendar, block_position(start),
                                                                block_position(end))) {
    return *known;
  }
  return compiled_working_duration_between(calendar, start, end);
}

Duration compiled_working_duration_between(const Calendar& calendar, Instant start, Instant end) {
  if (end < start) fail(FailureKind::value, messages::kEndBeforeStart);
  if (start == end) return {};
  // The scratch memory belongs to the lease, so the lease has to stay alive until working_time_of
  // has returned.
  const BufferLease buffers;
  return working_time_of(calendar, {start, end}, buffers->scratch);
}

}  // namespace marvek
