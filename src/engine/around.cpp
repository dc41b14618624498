#include "engine/around.h"

#include "base/failure.h"
#include "base/messages.h"
#include "engine/segments.h"
#include "engine/stream.h"

namespace marvek {
namespace {

constexpr Duration kFirstReach{kSecondsPerDay, 0};

// One side of t in the search window's list: the capacity of the segment that touches t on that
// side, and the nearest instant on that side where the capacity changes (never a window end).
struct Side {
  int32_t capacity = 0;
  std::optional<Instant> transition;
};

// [t, window end) streamed forward until the capacity differs from the capacity at t.
Side after(const Calendar& calendar, Instant t, const Window& window) {
  SegmentStream stream(calendar, t, window.end);
  const Segment* segment = stream.next();
  Side side{segment->capacity, std::nullopt};
  while ((segment = stream.next())) {
    if (segment->capacity != side.capacity) {
      side.transition = segment->window.start;
      break;
    }
  }
  return side;
}

// [window start, t) compiled backward in pieces that double from one day, each read from its
// end, until the capacity differs from the capacity just before t. Piece seams are not
// transitions: only a change of capacity is.
Side before(const Calendar& calendar, Instant t, const Window& window) {
  Side side;
  bool first = true;
  Instant known_from = t;
  Duration reach = kFirstReach;
  const BufferLease buffers;
  PieceScratch& scratch = buffers->scratch;
  SegmentList& segments = buffers->segments;
  while (window.start < known_from) {
    const std::optional<Instant> stepped = checked_sub(known_from, reach);
    const Instant from = stepped ? max(*stepped, window.start) : window.start;
    compile_piece(calendar, {from, known_from}, scratch, segments);
    for (auto segment = segments.rbegin(); segment != segments.rend(); ++segment) {
      if (first) {
        side.capacity = segment->capacity;
        first = false;
      } else if (segment->capacity != side.capacity) {
        side.transition = segment->window.end;
        return side;
      }
    }
    known_from = from;
    reach = reach + reach;
  }
  return side;
}

Surroundings around(Instant t, const Window& window, const Side& left, const Side& right) {
  const Instant start =
      left.capacity != right.capacity ? t : left.transition.value_or(window.start);
  return {{start, right.transition.value_or(window.end)},
          right.capacity,
          left.transition,
          right.transition};
}

}  // namespace

Window search_window(Instant t, std::optional<Duration> radius) {
  const Duration r = radius.value_or(kDefaultSearchRadius);
  if (!is_positive(r)) fail(FailureKind::value, messages::kRadiusNotPositive);
  // A whole-second radius (the default one) with both ends inside the instant range moves only
  // the seconds; this is every question not near the range's ends, so it skips the checked sums.
  // Both magnitudes are far below 2^62, so the plain sums cannot overflow.
  if (r.nanos == 0 && t.seconds - r.seconds >= kMinInstant.seconds &&
      t.seconds + r.seconds <= kMaxInstant.seconds) {
    return {{t.seconds - r.seconds, t.nanos}, {t.seconds + r.seconds, t.nanos}};
  }
  const std::optional<Instant> start = checked_sub(t, r);
  const std::optional<Instant> end = checked_add(t, r);
  if (!start || !end) fail(FailureKind::value, messages::kSearchWindowRange);
  return {*start, *end};
}

Window widen_segment(const Calendar& calendar, const Segment& known, bool start_known,
                     bool end_known, const Window& window) {
  Instant start = max(known.window.start, window.start);
  if (!start_known && window.start < start) {
    const Side left = before(calendar, start, window);
    if (left.capacity == known.capacity) start = left.transition.value_or(window.start);
  }
  Instant end = min(known.window.end, window.end);
  if (!end_known && end < window.end) {
    const Side right = after(calendar, end, window);
    if (right.capacity == known.capacity) end = right.transition.value_or(window.end);
  }
  return {start, end};
}

Surroundings surroundings(const Calendar& calendar, Instant t, std::optional<Duration> radius) {
  const Window window = search_window(t, radius);
  const Side right = after(calendar, t, window);
  return around(t, window, before(calendar, t, window), right);
}

std::optional<Window> find_current_segment(const Calendar& calendar, Instant t,
                                           std::optional<Duration> radius, bool open) {
  const Window window = search_window(t, radius);
  const Side right = after(calendar, t, window);
  if ((right.capacity > 0) != open) return std::nullopt;
  return around(t, window, before(calendar, t, window), right).current;
}

std::optional<Instant> next_transition(const Calendar& calendar, Instant t,
                                       std::optional<Duration> radius) {
  return after(calendar, t, search_window(t, radius)).transition;
}

std::optional<Instant> previous_transition(const Calendar& calendar, Instant t,
                                           std::optional<Duration> radius) {
  return before(calendar, t, search_window(t, radius)).transition;
}

std::optional<Instant> nearest_transition(const Calendar& calendar, Instant t,
                                          std::optional<Duration> radius) {
  const Window window = search_window(t, radius);
  const Side right = after(calendar, t, window);
  const Side left = before(calendar, t, window);
  if (left.capacity != right.capacity) return t;
  if (!left.transition) return right.transition;
  if (!right.transition) return left.transition;
  return *right.transition - t < t - *left.transition ? right.transition : left.transition;
}

}  // namespace marvek
