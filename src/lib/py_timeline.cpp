// MarvekTimeline and MarvekTimelineBatch: a calendar compiled once over a range, answering by
// lookup, and several such timelines asked about one instant together.
#include <array>
#include <memory>

#include "base/failure.h"
#include "base/messages.h"
#include "lib/arrays.h"
#include "lib/column_args.h"
#include "lib/py_queries.h"

namespace marvek::py {

namespace {

constexpr const char* kTimeline = "MarvekTimeline";
constexpr const char* kBatch = "MarvekTimelineBatch";

constexpr Param kInstant[] = {{"instant"}};
constexpr Param kInstants[] = {{"instants"}};
constexpr Param kStartEnd[] = {{"start"}, {"end"}};
constexpr Param kCapacityRange[] = {{"start"}, {"end"}, {"minimumCapacity", "1"}};
constexpr Param kInstantSecondMatches[] = {
    {"instant"}, {"second", "None"}, {"includeMatches", "False"}};
constexpr Param kInstantsMatches[] = {{"instants"}, {"includeMatches", "False"}};
constexpr Param kSlot[] = {
    {"start"}, {"duration"}, {"minimumCapacity", "1"}, {"searchUntil", "None"}};
constexpr Param kTimelines[] = {{"timelines"}};
constexpr Param kInstantMatches[] = {{"instant"}, {"includeMatches", "False"}};

constexpr MethodSpec kGetCapacityAt{kTimeline, "GetCapacityAt", kInstant};
constexpr MethodSpec kGetCapacitiesAt{kTimeline, "GetCapacitiesAt", kInstants};
constexpr MethodSpec kCanWork{kTimeline, "CanWork", kInstant};
constexpr MethodSpec kAnalyze{kTimeline, "Analyze", kInstantSecondMatches};
constexpr MethodSpec kAnalyzeMany{kTimeline, "AnalyzeMany", kInstantsMatches};
constexpr MethodSpec kAnalyzeRange{kTimeline, "AnalyzeRange", kStartEnd};
constexpr MethodSpec kGetStateWindows{kTimeline, "GetStateWindows", kStartEnd};
constexpr MethodSpec kGetOpenWindows{kTimeline, "GetOpenWindows", kStartEnd};
constexpr MethodSpec kGetUnavailableWindows{kTimeline, "GetUnavailableWindows", kStartEnd};
constexpr MethodSpec kGetCapacityWindows{kTimeline, "GetCapacityWindows", kCapacityRange};
constexpr MethodSpec kGetWorkingDuration{kTimeline, "GetWorkingDuration", kStartEnd};
constexpr MethodSpec kFindFirstSlot{kTimeline, "FindFirstSlot", kSlot};

constexpr MethodSpec kNew{kBatch, kBatch, kTimelines, MethodKind::constructor};
constexpr MethodSpec kCreate{kBatch, "Create", kTimelines, MethodKind::static_};
constexpr MethodSpec kBatchCapacities{kBatch, "GetCapacitiesAt", kInstant};
constexpr MethodSpec kBatchAnalyze{kBatch, "Analyze", kInstantMatches};

// Capacities up to 256 come back as the interpreter's small ints, which live for the whole
// process; a table of them spares a call per answer, so bulk lookups allocate nothing but the
// list.
PyObject* from_capacity(int32_t capacity) {
  static const std::array<PyObject*, 257> small = [] {
    std::array<PyObject*, 257> table{};
    for (int value = 0; value < 257; ++value) table[value] = PyLong_FromLong(value);
    return table;
  }();
  if (static_cast<uint32_t>(capacity) < small.size()) return Py_NewRef(small[capacity]);
  return check(PyLong_FromLong(capacity));
}

// Reads the instants and answers each as soon as it is read, into the list that is returned.
// An instant outside the window is remembered and reported once every instant has been read, so
// a conversion failure anywhere wins over it, as when all are converted before any lookup.
PyObject* capacities_list(const Timeline& timeline, PyObject* instants) {
  PyObject* list = nullptr;
  bool outside = false;
  try {
    for_each_instant(
        instants, [&](size_t count) { list = check(PyList_New(static_cast<Py_ssize_t>(count))); },
        [&](size_t position, Instant t) {
          const bool inside = contains(timeline.window, t);
          outside |= !inside;
          PyList_SET_ITEM(list, static_cast<Py_ssize_t>(position),
                          from_capacity(inside ? capacity_inside(timeline, t) : 0));
        });
    if (outside) fail(FailureKind::value, messages::kTimestampOutside);
  } catch (...) {
    Py_XDECREF(list);
    throw;
  }
  return list;
}

// MarvekTimeline

PyObject* window(PyObject* self) {
  return wrap(Shared<Timeline>(self)->window);
}

constexpr ColumnType kInstantColumn[] = {ColumnType::instants};
constexpr ColumnType kStartEndColumns[] = {ColumnType::instants, ColumnType::instants};

// The column forms: nullptr when no argument is a column.

PyObject* capacities_at(PyObject* self, const Args& args) {
  ColumnArgs columns(args, kInstantColumn);
  if (!columns.found()) return nullptr;
  const SharedTimeline timeline = snapshot_of<Timeline>(self);
  const columns::Arg instants = columns.instants(0);
  AnswerColumn answer(columns.rows(), AnswerType::counts);
  without_lock([&] {
    columns::capacities_at(*timeline.compiled, columns.rows(), instants, answer.values());
  });
  return answer.finish(columns.shape());
}

PyObject* can_work_at(PyObject* self, const Args& args) {
  ColumnArgs columns(args, kInstantColumn);
  if (!columns.found()) return nullptr;
  const SharedTimeline timeline = snapshot_of<Timeline>(self);
  const columns::Arg instants = columns.instants(0);
  AnswerColumn answer(columns.rows(), AnswerType::flags);
  without_lock(
      [&] { columns::can_work(*timeline.compiled, columns.rows(), instants, answer.flags()); });
  return answer.finish(columns.shape());
}

PyObject* working_durations(PyObject* self, const Args& args) {
  ColumnArgs columns(args, kStartEndColumns);
  if (!columns.found()) return nullptr;
  const SharedTimeline timeline = snapshot_of<Timeline>(self);
  const columns::Arg starts = columns.instants(0);
  const columns::Arg ends = columns.instants(1);
  AnswerColumn answer(columns.rows(), AnswerType::durations);
  without_lock([&] {
    columns::working_durations(*timeline.compiled, columns.rows(), starts, ends, answer.values());
  });
  return answer.finish(columns.shape());
}

PyObject* get_capacity_at(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kInstantColumn)) {
    if (PyObject* answers = capacities_at(self, args)) return answers;
  }
  Shared<Timeline> timeline(self);
  return from_capacity(timeline_capacity_at(*timeline, args.get(0, to_instant)));
}

// Fetches each distinct small capacity once for a list of many: they are the interpreter's
// immortal small ints, so the list holds the same objects that PyLong_FromLong would give.
class CapacityObjects {
 public:
  PyObject* operator()(int32_t capacity) {
    if (capacity < 0 || capacity >= kCached) return from_capacity(capacity);
    PyObject*& value = cached_[capacity];
    if (value == nullptr) value = from_capacity(capacity);
    return Py_NewRef(value);
  }

 private:
  static constexpr int32_t kCached = 256;
  PyObject* cached_[kCached] = {};
};

// A datetime64 array is looked up piece by piece into the list, so no copy of all its instants
// is made; every value is checked before the first lookup, as for a list. nullptr for anything
// else.
PyObject* capacities_of_array(const Timeline& timeline, PyObject* instants) {
  ObjectRef list;
  Py_ssize_t filled = 0;
  CapacityObjects objects;
  const bool read = read_datetime64_pieces(
      instants,
      [&](size_t count) { list.reset(check(PyList_New(static_cast<Py_ssize_t>(count)))); },
      [&](const std::vector<Instant>& piece) {
        for (const int32_t capacity : timeline_capacities_at(timeline, piece)) {
          PyList_SET_ITEM(list.get(), filled++, objects(capacity));
        }
      });
  return read ? list.release() : nullptr;
}

PyObject* get_capacities_at(PyObject* self, const Args& args) {
  Shared<Timeline> timeline(self);
  if (PyObject* list = args.get(
          0, [&](PyObject* instants) { return capacities_of_array(*timeline, instants); })) {
    return list;
  }
  return args.get(0, [&](PyObject* instants) { return capacities_list(*timeline, instants); });
}

PyObject* can_work(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kInstantColumn)) {
    if (PyObject* answers = can_work_at(self, args)) return answers;
  }
  Shared<Timeline> timeline(self);
  return from_bool(timeline_capacity_at(*timeline, args.get(0, to_instant)) > 0);
}

// `second` chooses the form: a datetime asks for the range [instant, second), a bool stands in
// for includeMatches, and anything else is ignored.
PyObject* analyze(PyObject* self, const Args& args) {
  Shared<Timeline> timeline(self);
  const Instant t = args.get(0, to_instant);
  const bool matches = include_matches(args, 2);
  if (args.given(1)) {
    if (const std::optional<Instant> end = try_convert(args.raw(1), to_instant)) {
      return wrap(timeline_analyze_range(*timeline, t, *end));
    }
    if (const std::optional<bool> flag = try_convert(args.raw(1), to_flag)) {
      return wrap(timeline_analyze_instant(timeline.stored(), t, *flag));
    }
  }
  return wrap(timeline_analyze_instant(timeline.stored(), t, matches));
}

PyObject* analyze_many(PyObject* self, const Args& args) {
  Shared<Timeline> timeline(self);
  const std::vector<Instant> instants = args.get(0, to_instants);
  const bool matches = include_matches(args, 1);
  return to_list(instants, [&](Instant t) {
    return wrap(timeline_analyze_instant(timeline.stored(), t, matches));
  });
}

// Converts start and end, then answers the question about [start, end).
template <class Answer>
PyObject* over_range(PyObject* self, const Args& args, Answer answer) {
  Shared<Timeline> timeline(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  return answer(*timeline, start, end);
}

PyObject* analyze_range(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Timeline& timeline, Instant start, Instant end) {
    return wrap(timeline_analyze_range(timeline, start, end));
  });
}

PyObject* get_state_windows(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Timeline& timeline, Instant start, Instant end) {
    return to_list(slice_segments(timeline, start, end), from_segment);
  });
}

PyObject* get_open_windows(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Timeline& timeline, Instant start, Instant end) {
    return window_list(timeline_open_windows(timeline, start, end));
  });
}

PyObject* get_unavailable_windows(PyObject* self, const Args& args) {
  return over_range(self, args, [](const Timeline& timeline, Instant start, Instant end) {
    return window_list(timeline_unavailable_windows(timeline, start, end));
  });
}

PyObject* get_working_duration(PyObject* self, const Args& args) {
  if (may_hold_columns(args, kStartEndColumns)) {
    if (PyObject* answers = working_durations(self, args)) return answers;
  }
  return over_range(self, args, [](const Timeline& timeline, Instant start, Instant end) {
    return to_python_timedelta(timeline_working_duration(timeline, start, end));
  });
}

PyObject* get_capacity_windows(PyObject* self, const Args& args) {
  Shared<Timeline> timeline(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  const int32_t minimum = minimum_capacity(args, 2);
  return window_list(timeline_capacity_windows(*timeline, start, end, minimum));
}

PyObject* find_first_slot(PyObject* self, const Args& args) {
  Shared<Timeline> timeline(self);
  const Instant start = args.get(0, to_instant);
  const Duration duration = read_duration(args.raw(1));
  const int32_t minimum = minimum_capacity(args, 2);
  const std::optional<Instant> until = optional_until(args, 3);
  return from_optional(timeline_find_first_slot(*timeline, start, duration, minimum, until),
                       from_window);
}

// MarvekTimelineBatch

// The timelines of any iterable, shared (a timeline never changes), in iteration order. The
// argument is iterated rather than converted, so the interpreter's and the type check's TypeErrors
// pass unchanged; on the first failure the copies made so far are dropped.
std::vector<SharedTimeline> copy_timelines(PyObject* iterable) {
  const ObjectRef iterator(check(PyObject_GetIter(iterable)));
  std::vector<SharedTimeline> timelines;
  while (const ObjectRef item{PyIter_Next(iterator.get())}) {
    timelines.push_back(stored_of<Timeline>(item.get()));
  }
  if (PyErr_Occurred()) throw PythonError{};
  return timelines;
}

PyObject* construct(PyObject*, const Args& args) {
  return wrap(copy_timelines(args.raw(0)));
}

PyObject* count(PyObject* self) {
  return from_int(static_cast<int64_t>(Shared<std::vector<SharedTimeline>>(self)->size()));
}

PyObject* batch_capacities(PyObject* self, const Args& args) {
  Shared<std::vector<SharedTimeline>> timelines(self);
  const Instant t = args.get(0, to_instant);
  return to_list(*timelines, [t](const SharedTimeline& timeline) {
    return from_capacity(timeline_capacity_at(timeline, t));
  });
}

PyObject* batch_analyze(PyObject* self, const Args& args) {
  Shared<std::vector<SharedTimeline>> timelines(self);
  const Instant t = args.get(0, to_instant);
  const bool matches = include_matches(args, 1);
  return to_list(*timelines, [t, matches](const SharedTimeline& timeline) {
    return wrap(timeline_analyze_instant(timeline, t, matches));
  });
}

}  // namespace

ClassSpec timeline_class() {
  ClassSpec spec = value_class<Timeline>();
  spec.methods = {
      method<kGetCapacityAt, get_capacity_at>(),
      method<kGetCapacitiesAt, get_capacities_at>(),
      method<kCanWork, can_work>(),
      method<kAnalyze, analyze>(),
      method<kAnalyzeMany, analyze_many>(),
      method<kAnalyzeRange, analyze_range>(),
      method<kGetStateWindows, get_state_windows>(),
      method<kGetOpenWindows, get_open_windows>(),
      method<kGetUnavailableWindows, get_unavailable_windows>(),
      method<kGetCapacityWindows, get_capacity_windows>(),
      method<kGetWorkingDuration, get_working_duration>(),
      method<kFindFirstSlot, find_first_slot>(),
  };
  spec.properties = {property<window>("Window")};
  return spec;
}

ClassSpec timeline_batch_class() {
  ClassSpec spec = value_class<std::vector<SharedTimeline>>();
  spec.constructor = &kNew;
  spec.new_function = &new_entry<kNew, construct>;
  spec.methods = {method<kCreate, construct>(), method<kBatchCapacities, batch_capacities>(),
                  method<kBatchAnalyze, batch_analyze>()};
  spec.properties = {property<count>("Count")};
  return spec;
}

}  // namespace marvek::py
