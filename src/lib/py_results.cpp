// The read-only result classes. Every property read builds a fresh value.
#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/equality.h"

namespace marvek::py {

namespace {

// Gives from_optional a plain function to call for a window that may be absent; windows that are
// always present go to wrap directly.
PyObject* from_window(const Window& window) {
  return wrap(window);
}

// MarvekCapacityWindow
PyObject* capacity_window_window(PyObject* self) {
  // The temporary Shared lives until the end of the return expression, so the member is still
  // valid while wrap reads it. Storing a reference to the member and using it in a later statement
  // would lose that guarantee. The other getters rely on the same rule.
  return wrap(Shared<CapacityWindow>(self)->window);
}
PyObject* capacity_window_capacity(PyObject* self) {
  return from_int(Shared<CapacityWindow>(self)->capacity);
}

// MarvekEntry
PyObject* entry_id(PyObject* self) {
  return from_text(Shared<Entry>(self)->id);
}
PyObject* entry_kind(PyObject* self) {
  // The kind is returned as a bare int, to be compared with the MarvekEntryKind constants.
  return from_int(Shared<Entry>(self)->kind);
}
PyObject* entry_window(PyObject* self) {
  return wrap(Shared<Entry>(self)->window);
}
PyObject* entry_capacity(PyObject* self) {
  return from_int(Shared<Entry>(self)->capacity);
}

// MarvekStateWindow
PyObject* state_window(PyObject* self) {
  return wrap(Shared<Segment>(self)->window);
}
PyObject* state_capacity(PyObject* self) {
  return from_int(Shared<Segment>(self)->capacity);
}
PyObject* state_can_work(PyObject* self) {
  // Derived from the capacity on each read rather than stored, so the two properties cannot
  // disagree. A capacity of 0 gives False and 1 or more gives True.
  return from_bool(Shared<Segment>(self)->capacity > 0);
}

// MarvekWindowMatch
PyObject* match_kind(PyObject* self) {
  return from_int(Shared<WindowMatch>(self)->kind);
}
PyObject* match_window(PyObject* self) {
  return wrap(Shared<WindowMatch>(self)->window);
}
PyObject* match_capacity(PyObject* self) {
  // Unlike the capacity of a segment or an entry, this one is optional, because a match can exist
  // without a capacity of its own. Callers must not treat its absence as 0.
  return from_optional(Shared<WindowMatch>(self)->capacity, from_int);
}

// MarvekInstantAnalysis
PyObject* analysis_instant(PyObject* self) {
  return from_instant(Shared<InstantAnalysis>(self)->instant);
}
PyObject* analysis_capacity(PyObject* self) {
  return from_int(Shared<InstantAnalysis>(self)->capacity);
}
PyObject* analysis_current_window(PyObject* self) {
  // The current window and both transitions are optional, so each goes through from_optional and
  // code reading the analysis has to allow for any of them being absent.
  return from_optional(Shared<InstantAnalysis>(self)->current_window, from_window);
}
PyObject* analysis_previous(PyObject* self) {
  return from_optional(Shared<InstantAnalysis>(self)->previous_transition, from_instant);
}
PyObject* analysis_next(PyObject* self) {
  return from_optional(Shared<InstantAnalysis>(self)->next_transition, from_instant);
}
PyObject* analysis_matches(PyObject* self) {
  // Each read wraps the matches again into new objects. Code that loops over them repeatedly does
  // better to keep the first result, and changing the returned collection leaves the analysis as
  // it was.
  return from_items(Shared<InstantAnalysis>(self)->matches, wrap<WindowMatch>);
}
PyObject* analysis_can_work(PyObject* self) {
  // Uses the same test as MarvekPointQuery.CanWork, a capacity above zero, applied to the capacity
  // recorded when the analysis was made.
  return from_bool(Shared<InstantAnalysis>(self)->capacity > 0);
}

// MarvekTimelineAnalysis
PyObject* range_window(PyObject* self) {
  return wrap(Shared<RangeAnalysis>(self)->window);
}
PyObject* range_segments(PyObject* self) {
  return from_items(Shared<RangeAnalysis>(self)->segments, wrap<Segment>);
}
PyObject* range_working_duration(PyObject* self) {
  // The working time is not stored in the analysis but worked out from its segments on each read,
  // so its cost comes with every access.
  return from_duration(working_duration(Shared<RangeAnalysis>(self)->segments));
}
PyObject* range_working_ticks(PyObject* self) {
  // Starts from the same segments and the same working_duration call as range_working_duration, so
  // the tick count and the timedelta describe one amount.
  return from_int(to_ticks(working_duration(Shared<RangeAnalysis>(self)->segments)));
}

// WorkingTimeTraceStep
PyObject* step_window(PyObject* self) {
  return wrap(Shared<TraceStep>(self)->window);
}
PyObject* step_duration(PyObject* self) {
  return from_duration(Shared<TraceStep>(self)->duration);
}

// WorkingTimeTrace
PyObject* trace_start(PyObject* self) {
  return from_instant(Shared<Trace>(self)->start);
}
PyObject* trace_requested(PyObject* self) {
  // This is the amount that was asked for, kept in the trace as a field; what the steps used is
  // computed separately by trace_consumed_ticks.
  return from_duration(Shared<Trace>(self)->requested);
}
PyObject* trace_result(PyObject* self) {
  return from_instant(Shared<Trace>(self)->result);
}
PyObject* trace_steps(PyObject* self) {
  return from_items(Shared<Trace>(self)->steps, wrap<TraceStep>);
}
PyObject* trace_requested_ticks(PyObject* self) {
  return from_int(to_ticks(Shared<Trace>(self)->requested));
}
PyObject* trace_consumed_ticks(PyObject* self) {
  // Consumed time is computed from the whole trace on each read. The temporary Shared keeps its
  // hold through the nested calls, so passing the dereferenced trace to consumed_duration is
  // valid.
  return from_int(to_ticks(consumed_duration(*Shared<Trace>(self))));
}

}  // namespace

ClassSpec capacity_window_class() {
  ClassSpec spec = value_class<CapacityWindow>();
  spec.properties = {property<capacity_window_window>("Window"),
                     property<capacity_window_capacity>("Capacity")};
  return spec;
}

ClassSpec entry_class() {
  ClassSpec spec = value_class<Entry>();
  spec.properties = {property<entry_id>("Id"), property<entry_kind>("Kind"),
                     property<entry_window>("Window"), property<entry_capacity>("Capacity")};
  return spec;
}

ClassSpec state_window_class() {
  ClassSpec spec = value_class<Segment>();
  spec.properties = {property<state_window>("Window"), property<state_capacity>("Capacity"),
                     property<state_can_work>("CanWork")};
  // Comparison is installed explicitly for state windows, and for window matches below. The other
  // result classes built here set no comparison of their own.
  spec.compare = &equality_compare<Segment>;
  return spec;
}

ClassSpec window_match_class() {
  ClassSpec spec = value_class<WindowMatch>();
  spec.properties = {property<match_kind>("Kind"), property<match_window>("Window"),
                     property<match_capacity>("Capacity")};
  spec.compare = &equality_compare<WindowMatch>;
  return spec;
}

// The analysis is exposed through properties alone, with no methods, since it records an answer
// already worked out and takes no further arguments.
ClassSpec instant_analysis_class() {
  ClassSpec spec = value_class<InstantAnalysis>();
  spec.properties = {property<analysis_instant>("Instant"),
                     property<analysis_capacity>("Capacity"),
                     property<analysis_current_window>("CurrentWindow"),
                     property<analysis_previous>("PreviousTransition"),
                     property<analysis_next>("NextTransition"),
                     property<analysis_matches>("Matches"),
                     property<analysis_can_work>("CanWork")};
  return spec;
}

// The C++ type is RangeAnalysis, while two of the four properties, WorkingDuration and
// WorkingTicks, have no field behind them and are derived from Segments.
ClassSpec timeline_analysis_class() {
  ClassSpec spec = value_class<RangeAnalysis>();
  spec.properties = {property<range_window>("Window"), property<range_segments>("Segments"),
                     property<range_working_duration>("WorkingDuration"),
                     property<range_working_ticks>("WorkingTicks")};
  return spec;
}

ClassSpec trace_step_class() {
  ClassSpec spec = value_class<TraceStep>();
  spec.properties = {property<step_window>("Window"), property<step_duration>("Duration")};
  return spec;
}

// RequestedTicks and ConsumedTicks are exposed in the same unit so that they can be compared
// directly as integers.
ClassSpec trace_class() {
  ClassSpec spec = value_class<Trace>();
  spec.properties = {property<trace_start>("Start"),
                     property<trace_requested>("RequestedDuration"),
                     property<trace_result>("Result"),
                     property<trace_steps>("Steps"),
                     property<trace_requested_ticks>("RequestedTicks"),
                     property<trace_consumed_ticks>("ConsumedTicks")};
  return spec;
}

}  // namespace marvek::py
