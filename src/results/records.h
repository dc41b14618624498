// Plain result records handed from the engine and the timeline to the binding layer.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "time/duration.h"
#include "time/instant.h"
#include "time/window.h"

namespace marvek {

// One piece of a compiled range with constant capacity (0 = unavailable).
struct Segment {
  Window window;
  int32_t capacity = 0;
  friend bool operator==(const Segment&, const Segment&) = default;
};

using SegmentList = std::vector<Segment>;

// What a window match reports (the MarvekWindowKind values).
enum WindowKind : uint8_t {
  kAvailable = 0,
  kUnavailable = 1,
  kOpenRuleMatch = 2,
  kOpenWindowMatch = 3,
  kBreakRuleMatch = 4,
  kClosedWindowMatch = 5,
  kCapacityOverrideMatch = 6,
};

struct WindowMatch {
  uint8_t kind = kAvailable;
  Window window;
  std::optional<int32_t> capacity;
  friend bool operator==(const WindowMatch&, const WindowMatch&) = default;
};

struct InstantAnalysis {
  Instant instant;
  int32_t capacity = 0;
  std::optional<Window> current_window;
  std::optional<Instant> previous_transition;
  std::optional<Instant> next_transition;
  std::vector<WindowMatch> matches;
};

struct RangeAnalysis {
  Window window;
  SegmentList segments;
};

// Sum of the lengths of the segments with capacity > 0.
Duration working_duration(const SegmentList& segments);

struct TraceStep {
  Window window;
  Duration duration;
};

struct Trace {
  Instant start;
  Duration requested;
  Instant result;
  std::vector<TraceStep> steps;
};

// Sum of the step durations.
Duration consumed_duration(const Trace& trace);

}  // namespace marvek
