// The MarvekCalendar questions about working time and ranges: the forward searches, working
// durations, window listings and the first-slot search.
#include "engine/listings.h"
#include "engine/segments.h"
#include "engine/working_time.h"
#include "lib/column_args.h"
#include "lib/py_queries.h"

namespace marvek::py {

namespace {

constexpr const char* kOwner = "MarvekCalendar";

// The second string names the default, but the value used when an argument is omitted comes from
// the reader in the method body: optional_until yields nullopt and minimum_capacity yields 1. A
// changed default has to be changed in both places.
constexpr Param kStartUntil[] = {{"start"}, {"searchUntil", "None"}};
constexpr Param kStartDuration[] = {{"start"}, {"duration"}, {"searchUntil", "None"}};
constexpr Param kStartEnd[] = {{"start"}, {"end"}};
constexpr Param kCapacityRange[] = {{"start"}, {"end"}, {"minimumCapacity", "1"}};
// The position in the list is the index the method body reads. Here searchUntil is argument 3,
// while in kStartDuration it is argument 2, so inserting a parameter means renumbering the reads.
constexpr Param kSlot[] = {
    {"start"}, {"duration"}, {"minimumCapacity", "1"}, {"searchUntil", "None"}};

constexpr MethodSpec kGetNextOpenTime{kOwner, "GetNextOpenTime", kStartUntil};
constexpr MethodSpec kAddWorkDuration{kOwner, "AddWorkDuration", kStartDuration};
constexpr MethodSpec kTraceWorkDuration{kOwner, "TraceWorkDuration", kStartDuration};
constexpr MethodSpec kGetWorkingDuration{kOwner, "GetWorkingDuration", kStartEnd};
constexpr MethodSpec kGetWorkingTicks{kOwner, "GetWorkingTicks", kStartEnd};
constexpr MethodSpec kGetOpenWindows{kOwner, "GetOpenWindows", kStartEnd};
constexpr MethodSpec kGetCapacityWindows{kOwner, "GetCapacityWindows", kCapacityRange};
constexpr MethodSpec kGetUnavailableWindows{kOwner, "GetUnavailableWindows", kStartEnd};
constexpr MethodSpec kGetStateWindows{kOwner, "GetStateWindows", kStartEnd};
constexpr MethodSpec kFindFirstSlot{kOwner, "FindFirstSlot", kSlot};

// Entry i describes argument i, so these arrays must stay in step with the Param lists above and
// with the indexes passed to instants, durations and optional_instants below.
constexpr ColumnType kStartUntilColumns[] = {ColumnType::instants, ColumnType::instants};
constexpr ColumnType kStartDurationUntilColumns[] = {ColumnType::instants, ColumnType::durations,
                                                     ColumnType::instants};
constexpr ColumnType kStartEndColumns[] = {ColumnType::instants, ColumnType::instants};

// The column forms: nullptr when no argument is a column.

PyObject* next_open_times(PyObject* self, const Args& args) {
  // The null result is a signal, not an answer: get_next_open_time falls through to its scalar
  // path on it, so nothing may be returned as null here to mean an empty column.
  ColumnArgs columns(args, kStartUntilColumns);
  if (!columns.found()) return nullptr;
  // The calendar is taken from self before the lock is released, and the kernel then works from
  // this local handle rather than through the Python object.
  const SharedCalendar calendar = snapshot_of<Calendar>(self);
  const columns::Arg starts = columns.instants(0);
  const std::optional<columns::Arg> until = columns.optional_instants(1);
  // The answer buffer is sized before the kernel runs, because the kernel writes one row after
  // another straight into answer.values(). Wrapping it up with finish waits until the lock is held
  // again.
  AnswerColumn answer(columns.rows(), AnswerType::instants);
  without_lock(
      [&] { columns::next_open_times(*calendar, columns.rows(), starts, until, answer.values()); });
  return answer.finish(columns.shape());
}

// Follows the same steps as next_open_times with a durations column in the middle: find columns,
// take the calendar, read the arguments, compute without the lock, then finish. Reading arguments
// and building the result stay outside the unlocked block because they deal with Python objects.
PyObject* add_work_durations(PyObject* self, const Args& args) {
  ColumnArgs columns(args, kStartDurationUntilColumns);
  if (!columns.found()) return nullptr;
  const SharedCalendar calendar = snapshot_of<Calendar>(self);
  const columns::Arg starts = columns.instants(0);
  const columns::Arg durations = columns.durations(1);
  const std::optional<columns::Arg> until = columns.optional_instants(2);
  AnswerColumn answer(columns.rows(), AnswerType::instants);
  without_lock([&] {
    columns::add_work_durations(*calendar, columns.rows(), starts, durations, until,
                                answer.values());
  });
  return answer.finish(columns.shape());
}

using RangeKernel = void (*)(const Calendar&, size_t, columns::Arg, columns::Arg, int64_t*);

// One body serves the column forms that take a start and an end. The kernel writes int64 values
// whatever they mean, so type must match the kernel: it alone tells AnswerColumn whether those
// numbers are durations or counts.
template <RangeKernel kernel, AnswerType type>
PyObject* over_ranges(PyObject* self, const Args& args) {
  ColumnArgs columns(args, kStartEndColumns);
  if (!columns.found()) return nullptr;
  const SharedCalendar calendar = snapshot_of<Calendar>(self);
  const columns::Arg starts = columns.instants(0);
  const columns::Arg ends = columns.instants(1);
  AnswerColumn answer(columns.rows(), type);
  without_lock([&] { kernel(*calendar, columns.rows(), starts, ends, answer.values()); });
  return answer.finish(columns.shape());
}

PyObject* get_next_open_time(PyObject* self, const Args& args) {
  // may_hold_columns is just a first test. It can let a call through in which ColumnArgs then
  // finds no column; the null answer from next_open_times sends that call on to the scalar path.
  if (may_hold_columns(args, kStartUntilColumns)) {
    if (PyObject* answers = next_open_times(self, args)) return answers;
  }
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const std::optional<Instant> until = optional_until(args, 1);
  // The search can end without finding an open time, so the result is optional. add_work_duration
  // returns a plain Instant and has no such case to pass on.
  return from_optional(next_open_time(*calendar, start, until), from_instant);
}

PyObject* add_work_duration(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kStartDurationUntilColumns)) {
    if (PyObject* answers = add_work_durations(self, args)) return answers;
  }
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  // The duration is read from the raw object, so unlike args.get the reader is not told which
  // argument it came from. The conversion order start, duration, searchUntil decides which error a
  // call with several bad arguments raises.
  const Duration duration = read_duration(args.raw(1));
  const std::optional<Instant> until = optional_until(args, 2);
  // The marvek:: prefix picks the engine function rather than this wrapper, which has the same
  // name.
  return from_instant(marvek::add_work_duration(*calendar, start, duration, until));
}

// Takes the same arguments in the same order as add_work_duration but has no column form, and it
// wraps the whole trace instead of just the resulting instant.
PyObject* trace_work_duration(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Duration duration = read_duration(args.raw(1));
  const std::optional<Instant> until = optional_until(args, 2);
  return wrap(marvek::trace_work_duration(*calendar, start, duration, until));
}

// Converts start and end, then answers the question about [start, end).
template <class Answer>
PyObject* over_range(PyObject* self, const Args& args, Answer answer) {
  // py_queries.h has a template of the same name whose Value cannot be deduced from a call, so a
  // call without template arguments picks this one. The calendar stays in scope while answer runs,
  // which lets the callbacks take it by reference.
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  return answer(*calendar, start, end);
}

PyObject* get_working_duration(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kStartEndColumns)) {
    // The column kernel and the scalar lambda below answer the same question, so a change to how
    // working time is counted has to reach both.
    constexpr RangeKernel kKernel = columns::working_durations;
    if (PyObject* answers = over_ranges<kKernel, AnswerType::durations>(self, args)) return answers;
  }
  return over_range(self, args, [](const Calendar& calendar, Instant start, Instant end) {
    return to_python_timedelta(working_duration_between(calendar, start, end));
  });
}

PyObject* get_working_ticks(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kStartEndColumns)) {
    if (PyObject* answers = over_ranges<columns::working_ticks, AnswerType::counts>(self, args)) {
      return answers;
    }
  }
  return over_range(self, args, [](const Calendar& calendar, Instant start, Instant end) {
    // The ticks are converted from the same working_duration_between result that
    // get_working_duration returns, so the two scalar methods agree for the same range.
    return from_int(to_ticks(working_duration_between(calendar, start, end)));
  });
}

PyObject* get_open_windows(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Calendar& calendar, Instant start, Instant end) {
    return window_list(open_windows(calendar, start, end));
  });
}

PyObject* get_unavailable_windows(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Calendar& calendar, Instant start, Instant end) {
    return window_list(unavailable_windows(calendar, start, end));
  });
}

PyObject* get_state_windows(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Calendar& calendar, Instant start, Instant end) {
    // The windows come straight from the compiled segments, so each listed item carries its
    // capacity along with its window.
    return to_list(compile_segments(calendar, start, end), from_segment);
  });
}

PyObject* get_capacity_windows(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  // The third argument is why this method does its own conversions instead of using over_range. It
  // is read last, after both ends of the range.
  const int32_t minimum = minimum_capacity(args, 2);
  return window_list(capacity_windows(*calendar, start, end, minimum));
}

PyObject* find_first_slot(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Duration duration = read_duration(args.raw(1));
  // An omitted minimum becomes 1, while an omitted or None searchUntil stays nullopt for the
  // engine to resolve. A call with just a start and a duration therefore searches with minimum 1
  // and no explicit end.
  const int32_t minimum = minimum_capacity(args, 2);
  const std::optional<Instant> until = optional_until(args, 3);
  return from_optional(marvek::find_first_slot(*calendar, start, duration, minimum, until),
                       from_window);
}

}  // namespace

// calendar_query_methods appends this list to the point questions. Each entry ties a spec to a
// function at compile time, but nothing in the pairing checks that the function reads the argument
// positions its spec declares.
std::vector<MethodEntry> calendar_range_query_methods() {
  return {
      method<kGetNextOpenTime, get_next_open_time>(),
      method<kAddWorkDuration, add_work_duration>(),
      method<kTraceWorkDuration, trace_work_duration>(),
      method<kGetWorkingDuration, get_working_duration>(),
      method<kGetWorkingTicks, get_working_ticks>(),
      method<kGetOpenWindows, get_open_windows>(),
      method<kGetCapacityWindows, get_capacity_windows>(),
      method<kGetUnavailableWindows, get_unavailable_windows>(),
      method<kGetStateWindows, get_state_windows>(),
      method<kFindFirstSlot, find_first_slot>(),
  };
}

}  // namespace marvek::py
