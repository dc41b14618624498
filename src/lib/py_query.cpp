// MarvekPointQuery and MarvekRangeQuery: a calendar copy bound to one instant or one range. Each
// method asks the copy the calendar question of the same name with the bound values filled in.
#include "engine/analysis.h"
#include "engine/around.h"
#include "engine/listings.h"
#include "engine/point.h"
#include "engine/segments.h"
#include "engine/working_time.h"
#include "lib/py_queries.h"

namespace marvek::py {

namespace {

constexpr const char* kPoint = "MarvekPointQuery";
constexpr const char* kRange = "MarvekRangeQuery";

// HasCapacity has no default for its minimum, unlike the methods that use kOptionalMinimum, where
// leaving it out means 1.
constexpr Param kMinimum[] = {{"minimumCapacity"}};
constexpr Param kRadius[] = {{"searchRadius", "None"}};
constexpr Param kUntil[] = {{"searchUntil", "None"}};
constexpr Param kDurationUntil[] = {{"duration"}, {"searchUntil", "None"}};
constexpr Param kOptionalMinimum[] = {{"minimumCapacity", "1"}};
// The duration comes first, so minimumCapacity is argument 1 here but argument 0 in
// kOptionalMinimum.
constexpr Param kSlot[] = {{"duration"}, {"minimumCapacity", "1"}};

// MarvekPointQuery

constexpr MethodSpec kPointCanWork{kPoint, "CanWork", {}};
constexpr MethodSpec kPointHasCapacity{kPoint, "HasCapacity", kMinimum};
constexpr MethodSpec kPointGetCapacity{kPoint, "GetCapacity", {}};
constexpr MethodSpec kPointAnalyze{kPoint, "Analyze", kRadius};
constexpr MethodSpec kPointGetWindows{kPoint, "GetWindows", kRadius};
constexpr MethodSpec kPointCurrentOpen{kPoint, "GetCurrentOpenWindow", kRadius};
constexpr MethodSpec kPointCurrentUnavailable{kPoint, "GetCurrentUnavailableWindow", kRadius};
constexpr MethodSpec kPointNext{kPoint, "GetNextTransitionTime", kRadius};
constexpr MethodSpec kPointPrevious{kPoint, "GetPreviousTransitionTime", kRadius};
constexpr MethodSpec kPointNearest{kPoint, "GetNearestTransitionTime", kRadius};
constexpr MethodSpec kPointNextOpen{kPoint, "GetNextOpenTime", kUntil};
constexpr MethodSpec kPointAddWork{kPoint, "AddWorkDuration", kDurationUntil};
constexpr MethodSpec kPointTraceWork{kPoint, "TraceWorkDuration", kDurationUntil};

PyObject* point_can_work(PyObject* self, const Args&) {
  Shared<PointQuery> query(self);
  // Being able to work means a capacity above zero, so this gives the same answer as
  // HasCapacity(1).
  return from_bool(indexed_capacity_at(query->calendar, query->instant) > 0);
}

PyObject* point_has_capacity(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  const int32_t minimum = args.get(0, to_i32);
  // Without this check HasCapacity(0) would be true even where nothing can be done, since 0 >= 0.
  // With a capacity of 3, a minimum of 3 gives True and 4 gives False.
  require_positive_capacity(minimum);
  return from_bool(indexed_capacity_at(query->calendar, query->instant) >= minimum);
}

PyObject* point_get_capacity(PyObject* self, const Args&) {
  Shared<PointQuery> query(self);
  // Reads the capacity through the same lookup as CanWork and HasCapacity, so the three answers
  // agree for one handle.
  return from_int(indexed_capacity_at(query->calendar, query->instant));
}

PyObject* point_analyze(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  // An omitted or None radius goes on as nullopt, which leaves the default distance to the engine.
  // The handle stores no radius, so it can differ from one call to the next.
  return wrap(analyze_instant(query->calendar, query->instant, optional_radius(args, 0)));
}

PyObject* point_get_windows(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  return from_items(windows_at(query->calendar, query->instant, optional_radius(args, 0)),
                    from_match);
}

// The flag chooses which state the instant must be in: true looks for the open window around it,
// false for the unavailable one. An instant in the other state has no such window, which is why
// the result is optional.
template <bool open>
PyObject* point_current_window(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  const std::optional<Duration> radius = optional_radius(args, 0);
  return from_optional(find_current_segment(query->calendar, query->instant, radius, open),
                       from_window);
}

using Transition = std::optional<Instant> (*)(const Calendar&, Instant, std::optional<Duration>);

// The engine function is a template argument, so the next, previous and nearest searches share
// this body. A new one has to match the Transition signature exactly, including the optional
// radius.
template <Transition transition>
PyObject* point_transition(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  const std::optional<Duration> radius = optional_radius(args, 0);
  return from_optional(transition(query->calendar, query->instant, radius), from_instant);
}

PyObject* point_next_open(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  const std::optional<Instant> until = optional_until(args, 0);
  // The search begins at the bound instant; just its end can be chosen per call.
  return from_optional(next_open_time(query->calendar, query->instant, until), from_instant);
}

// searchUntil is converted before the duration.
PyObject* point_add_work(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  // The order shows when both arguments are bad: the searchUntil error is the one raised.
  // MarvekCalendar.AddWorkDuration reads the duration first, so the same two mistakes give a
  // different error there.
  const std::optional<Instant> until = optional_until(args, 1);
  const Duration duration = to_duration(args.raw(0));
  return from_instant(add_work_duration(query->calendar, query->instant, duration, until));
}

// Keeps the conversion order of point_add_work, so a bad call fails in the same way whether the
// caller wants the result or the trace.
PyObject* point_trace_work(PyObject* self, const Args& args) {
  Shared<PointQuery> query(self);
  const std::optional<Instant> until = optional_until(args, 1);
  const Duration duration = to_duration(args.raw(0));
  return wrap(trace_work_duration(query->calendar, query->instant, duration, until));
}

// MarvekRangeQuery

constexpr MethodSpec kRangeOpen{kRange, "GetOpenWindows", {}};
constexpr MethodSpec kRangeUnavailable{kRange, "GetUnavailableWindows", {}};
constexpr MethodSpec kRangeState{kRange, "GetStateWindows", {}};
constexpr MethodSpec kRangeAnalyze{kRange, "Analyze", {}};
constexpr MethodSpec kRangeWorkingDuration{kRange, "GetWorkingDuration", {}};
constexpr MethodSpec kRangeWorkingTicks{kRange, "GetWorkingTicks", {}};
constexpr MethodSpec kRangeCapacityWindows{kRange, "GetCapacityWindows", kOptionalMinimum};
constexpr MethodSpec kRangeCanWork{kRange, "CanWork", {}};
constexpr MethodSpec kRangeHasCapacity{kRange, "HasCapacity", kMinimum};
constexpr MethodSpec kRangeFindFirstSlot{kRange, "FindFirstSlot", kSlot};

// The bounds were converted when the handle was made by Between, so there are no arguments left to
// read. Between does not compare them, so a reversed range first meets a check when a question
// such as this is asked.
PyObject* range_open(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  return window_list(open_windows(query->calendar, query->start, query->end));
}

PyObject* range_unavailable(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  return window_list(unavailable_windows(query->calendar, query->start, query->end));
}

PyObject* range_state(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  // Segments are compiled anew from the stored calendar on each call; the handle keeps no compiled
  // result. The timeline returned by Compile is the object built once over a range.
  return from_items(compile_segments(query->calendar, query->start, query->end), from_segment);
}

PyObject* range_analyze(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  // The result holds its own window and segments, and its working time is later computed from
  // those segments without going back to this handle.
  return wrap(analyze_range(query->calendar, query->start, query->end));
}

PyObject* range_working_duration(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  return from_duration(working_duration_between(query->calendar, query->start, query->end));
}

PyObject* range_working_ticks(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  // Converts the same duration that range_working_duration returns, so the two differ just in
  // unit.
  return from_int(to_ticks(working_duration_between(query->calendar, query->start, query->end)));
}

PyObject* range_capacity_windows(PyObject* self, const Args& args) {
  Shared<RangeQuery> query(self);
  // An omitted minimum becomes 1, but None is refused, since minimum_capacity tests for an absent
  // argument and not for None.
  const int32_t minimum = minimum_capacity(args, 0);
  return window_list(capacity_windows(query->calendar, query->start, query->end, minimum));
}

PyObject* range_can_work_entry(PyObject* self, const Args&) {
  Shared<RangeQuery> query(self);
  // The engine function takes the whole RangeQuery rather than calendar, start and end. The _entry
  // suffix keeps this wrapper's name apart from it.
  return from_bool(range_can_work(*query));
}

PyObject* range_has_capacity_entry(PyObject* self, const Args& args) {
  Shared<RangeQuery> query(self);
  // The minimum is a required argument here, so there is no fallback to 1 as in
  // range_capacity_windows.
  const int32_t minimum = args.get(0, to_i32);
  return from_bool(range_has_capacity(*query, minimum));
}

// The slot search runs from the range start and ends its search at the range end; the capacity
// is converted before the duration.
PyObject* range_find_first_slot(PyObject* self, const Args& args) {
  Shared<RangeQuery> query(self);
  const int32_t minimum = minimum_capacity(args, 1);
  const Duration duration = to_duration(args.raw(0));
  return from_optional(
      find_first_slot(query->calendar, query->start, duration, minimum, query->end), from_window);
}

}  // namespace

// The template arguments carry the meaning of several entries: true must go with
// GetCurrentOpenWindow and false with GetCurrentUnavailableWindow, and each transition with its
// own name. A swapped pair would still compile and answer the wrong question.
ClassSpec point_query_class() {
  ClassSpec spec = value_class<PointQuery>();
  spec.methods = {
      method<kPointCanWork, point_can_work>(),
      method<kPointHasCapacity, point_has_capacity>(),
      method<kPointGetCapacity, point_get_capacity>(),
      method<kPointAnalyze, point_analyze>(),
      method<kPointGetWindows, point_get_windows>(),
      method<kPointCurrentOpen, point_current_window<true>>(),
      method<kPointCurrentUnavailable, point_current_window<false>>(),
      method<kPointNext, point_transition<next_transition>>(),
      method<kPointPrevious, point_transition<previous_transition>>(),
      method<kPointNearest, point_transition<nearest_transition>>(),
      method<kPointNextOpen, point_next_open>(),
      method<kPointAddWork, point_add_work>(),
      method<kPointTraceWork, point_trace_work>(),
  };
  return spec;
}

// The method names repeat those of the calendar, but the specs have shorter parameter lists
// because start and end are already bound.
ClassSpec range_query_class() {
  ClassSpec spec = value_class<RangeQuery>();
  spec.methods = {
      method<kRangeOpen, range_open>(),
      method<kRangeUnavailable, range_unavailable>(),
      method<kRangeState, range_state>(),
      method<kRangeAnalyze, range_analyze>(),
      method<kRangeWorkingDuration, range_working_duration>(),
      method<kRangeWorkingTicks, range_working_ticks>(),
      method<kRangeCapacityWindows, range_capacity_windows>(),
      method<kRangeCanWork, range_can_work_entry>(),
      method<kRangeHasCapacity, range_has_capacity_entry>(),
      method<kRangeFindFirstSlot, range_find_first_slot>(),
  };
  return spec;
}

}  // namespace marvek::py
