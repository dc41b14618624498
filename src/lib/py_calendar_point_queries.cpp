// The MarvekCalendar questions about one instant: capacity, window matches, the current window
// and transitions around it, and the analysis that gathers them.
#include "engine/analysis.h"
#include "engine/around.h"
#include "engine/point.h"
#include "lib/column_args.h"
#include "lib/py_queries.h"

namespace marvek::py {

namespace {

constexpr const char* kOwner = "MarvekCalendar";

constexpr Param kTarget[] = {{"target"}};
constexpr Param kTargetCapacity[] = {{"target"}, {"minimumCapacity"}};
constexpr Param kInstant[] = {{"instant"}};
constexpr Param kInstantRadius[] = {{"instant"}, {"searchRadius", "None"}};
constexpr Param kInstantEndRadius[] = {{"instant"}, {"end", "None"}, {"searchRadius", "None"}};

constexpr MethodSpec kCanWork{kOwner, "CanWork", kTarget};
constexpr MethodSpec kHasCapacity{kOwner, "HasCapacity", kTargetCapacity};
constexpr MethodSpec kGetCapacityAt{kOwner, "GetCapacityAt", kInstant};
constexpr MethodSpec kGetWindowsAt{kOwner, "GetWindowsAt", kInstantRadius};
constexpr MethodSpec kGetCurrentOpenWindow{kOwner, "GetCurrentOpenWindow", kInstantRadius};
constexpr MethodSpec kGetCurrentUnavailableWindow{kOwner, "GetCurrentUnavailableWindow",
                                                  kInstantRadius};
constexpr MethodSpec kGetNextTransitionTime{kOwner, "GetNextTransitionTime", kInstantRadius};
constexpr MethodSpec kGetPreviousTransitionTime{kOwner, "GetPreviousTransitionTime",
                                                kInstantRadius};
constexpr MethodSpec kGetNearestTransitionTime{kOwner, "GetNearestTransitionTime", kInstantRadius};
constexpr MethodSpec kAnalyze{kOwner, "Analyze", kInstantEndRadius};

constexpr ColumnType kInstantColumn[] = {ColumnType::instants};
constexpr ColumnType kInstantRadiusColumns[] = {ColumnType::instants, ColumnType::durations};

// A TimeWindow target is never a column; other targets may be.
bool may_be_instant_column(const Args& args) {
  return may_hold_columns(args, kInstantColumn) && !is_instance<Window>(args.raw(0));
}

// Capacity >= minimum at each instant of a column target; nullptr when the target is no column.
PyObject* have_capacity(PyObject* self, const Args& args, int32_t minimum) {
  ColumnArgs columns(args, kInstantColumn);
  if (!columns.found()) return nullptr;
  const SharedCalendar calendar = snapshot_of<Calendar>(self);
  const columns::Arg instants = columns.instants(0);
  AnswerColumn answer(columns.rows(), AnswerType::flags);
  without_lock([&] {
    columns::have_capacity(*calendar, columns.rows(), instants, minimum, answer.flags());
  });
  return answer.finish(columns.shape());
}

// A TimeWindow target asks about the whole window, anything else about an instant. The target is
// inspected rather than converted, so its conversion failure carries no argument name.
bool target_has_capacity(const Calendar& calendar, PyObject* target, int32_t minimum) {
  // A datetime is never a window: test the common case first, it is the cheaper check.
  if (!is_datetime(target) && is_instance<Window>(target)) {
    return window_has_capacity(calendar, copy_of<Window>(target), minimum);
  }
  return indexed_capacity_at(calendar, to_instant(target)) >= minimum;
}

PyObject* can_work(PyObject* self, const Args& args) {
  if (may_be_instant_column(args)) {
    if (PyObject* answers = have_capacity(self, args, 1)) return answers;
  }
  Shared<Calendar> calendar(self);
  return from_bool(target_has_capacity(*calendar, args.raw(0), 1));
}

// The capacity is checked before the target is looked at.
PyObject* has_capacity(PyObject* self, const Args& args) {
  if (may_be_instant_column(args)) {
    const int32_t minimum = args.get(1, to_i32);
    require_positive_capacity(minimum);
    if (PyObject* answers = have_capacity(self, args, minimum)) return answers;
  }
  Shared<Calendar> calendar(self);
  const int32_t minimum = args.get(1, to_i32);
  require_positive_capacity(minimum);
  return from_bool(target_has_capacity(*calendar, args.raw(0), minimum));
}

PyObject* capacities_at(PyObject* self, const Args& args) {
  ColumnArgs columns(args, kInstantColumn);
  if (!columns.found()) return nullptr;
  const SharedCalendar calendar = snapshot_of<Calendar>(self);
  const columns::Arg instants = columns.instants(0);
  AnswerColumn answer(columns.rows(), AnswerType::counts);
  without_lock(
      [&] { columns::capacities_at(*calendar, columns.rows(), instants, answer.values()); });
  return answer.finish(columns.shape());
}

PyObject* get_capacity_at(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kInstantColumn)) {
    if (PyObject* answers = capacities_at(self, args)) return answers;
  }
  Shared<Calendar> calendar(self);
  return from_int(indexed_capacity_at(*calendar, args.get(0, to_instant)));
}

PyObject* get_windows_at(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant t = args.get(0, to_instant);
  const std::optional<Duration> radius = optional_radius(args, 1);
  return to_list(windows_at(*calendar, t, radius), from_match);
}

template <bool open>
PyObject* current_window(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant t = args.get(0, to_instant);
  const std::optional<Duration> radius = optional_radius(args, 1);
  return from_optional(find_current_segment(*calendar, t, radius, open), from_window);
}

using Transition = std::optional<Instant> (*)(const Calendar&, Instant, std::optional<Duration>);

PyObject* transition_times(PyObject* self, const Args& args, columns::Transition which) {
  ColumnArgs columns(args, kInstantRadiusColumns);
  if (!columns.found()) return nullptr;
  const SharedCalendar calendar = snapshot_of<Calendar>(self);
  const columns::Arg instants = columns.instants(0);
  const std::optional<columns::Arg> radius = columns.optional_durations(1);
  AnswerColumn answer(columns.rows(), AnswerType::instants);
  without_lock([&] {
    columns::transition_times(*calendar, columns.rows(), which, instants, radius, answer.values());
  });
  return answer.finish(columns.shape());
}

template <Transition transition, columns::Transition which>
PyObject* transition_time(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kInstantRadiusColumns)) {
    if (PyObject* answers = transition_times(self, args, which)) return answers;
  }
  Shared<Calendar> calendar(self);
  const Instant t = args.get(0, to_instant);
  const std::optional<Duration> radius = optional_radius(args, 1);
  return from_optional(transition(*calendar, t, radius), from_instant);
}

// A datetime `end` asks for the range; otherwise the instant is analysed, with the radius from
// searchRadius when given, else from `end` read as a duration (so Analyze(t, timedelta(hours=2))
// uses a two-hour radius). searchRadius is not looked at for a range.
PyObject* analyze(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant t = args.get(0, to_instant);
  if (!args.given(1)) return wrap(analyze_instant(*calendar, t, optional_radius(args, 2)));
  if (const std::optional<Instant> end = try_convert(args.raw(1), to_instant)) {
    return wrap(analyze_range(*calendar, t, *end));
  }
  const Duration radius = read_duration(args.given(2) ? args.raw(2) : args.raw(1));
  return wrap(analyze_instant(*calendar, t, radius));
}

}  // namespace

std::vector<MethodEntry> calendar_point_query_methods() {
  return {
      method<kCanWork, can_work>(),
      method<kHasCapacity, has_capacity>(),
      method<kGetCapacityAt, get_capacity_at>(),
      method<kGetWindowsAt, get_windows_at>(),
      method<kGetCurrentOpenWindow, current_window<true>>(),
      method<kGetCurrentUnavailableWindow, current_window<false>>(),
      method<kGetNextTransitionTime, transition_time<next_transition, columns::Transition::next>>(),
      method<kGetPreviousTransitionTime,
             transition_time<previous_transition, columns::Transition::previous>>(),
      method<kGetNearestTransitionTime,
             transition_time<nearest_transition, columns::Transition::nearest>>(),
      method<kAnalyze, analyze>(),
  };
}

}  // namespace marvek::py
