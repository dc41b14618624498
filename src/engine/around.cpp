#include "engine/around.h"

#include <algorithm>

#include "base/failure.h"
#include "base/messages.h"
#include "engine/segments.h"

namespace marvek {
namespace {

SegmentList compile_search_window(const Calendar& calendar, Instant t,
                                  std::optional<Duration> radius) {
  const Window window = search_window(t, radius);
  return compile_segments(calendar, window.start, window.end);
}

// The transitions of a list are the starts of its segments after the first; they ascend, so
// the lookups bisect.
SegmentList::const_iterator first_inner(const SegmentList& segments) {
  return segments.empty() ? segments.end() : segments.begin() + 1;
}

SegmentList::const_iterator first_starting_at_or_after(const SegmentList& segments, Instant t) {
  return std::partition_point(first_inner(segments), segments.end(),
                              [t](const Segment& segment) { return segment.window.start < t; });
}

std::optional<Instant> first_transition_after(const SegmentList& segments, Instant t) {
  const auto found =
      std::partition_point(first_inner(segments), segments.end(),
                           [t](const Segment& segment) { return segment.window.start <= t; });
  if (found == segments.end()) return std::nullopt;
  return found->window.start;
}

std::optional<Instant> last_transition_before(const SegmentList& segments, Instant t) {
  const auto found = first_starting_at_or_after(segments, t);
  if (found == first_inner(segments)) return std::nullopt;
  return std::prev(found)->window.start;
}

bool is_transition(const SegmentList& segments, Instant t) {
  const auto found = first_starting_at_or_after(segments, t);
  return found != segments.end() && found->window.start == t;
}

}  // namespace

Window search_window(Instant t, std::optional<Duration> radius) {
  const Duration r = radius.value_or(kDefaultSearchRadius);
  if (!is_positive(r)) fail(FailureKind::value, messages::kRadiusNotPositive);
  const std::optional<Instant> start = checked_sub(t, r);
  const std::optional<Instant> end = checked_add(t, r);
  if (!start || !end) fail(FailureKind::value, messages::kSearchWindowRange);
  return {*start, *end};
}

std::optional<Window> find_current_segment(const Calendar& calendar, Instant t,
                                           std::optional<Duration> radius, bool open) {
  const SegmentList segments = compile_search_window(calendar, t, radius);
  const auto holding =
      std::partition_point(segments.begin(), segments.end(),
                           [t](const Segment& segment) { return segment.window.end <= t; });
  if (holding == segments.end() || (holding->capacity > 0) != open) return std::nullopt;
  return holding->window;
}

std::optional<Instant> next_transition(const Calendar& calendar, Instant t,
                                       std::optional<Duration> radius) {
  return first_transition_after(compile_search_window(calendar, t, radius), t);
}

std::optional<Instant> previous_transition(const Calendar& calendar, Instant t,
                                           std::optional<Duration> radius) {
  return last_transition_before(compile_search_window(calendar, t, radius), t);
}

// One compiled list answers all three parts: t itself, the previous and the next transition.
std::optional<Instant> nearest_transition(const Calendar& calendar, Instant t,
                                          std::optional<Duration> radius) {
  const SegmentList segments = compile_search_window(calendar, t, radius);
  if (is_transition(segments, t)) return t;
  const std::optional<Instant> previous = last_transition_before(segments, t);
  const std::optional<Instant> next = first_transition_after(segments, t);
  if (!previous) return next;
  if (!next) return previous;
  return *next - t < t - *previous ? next : previous;
}

}  // namespace marvek
