/*
 * Connects each value class to the binary payload format in both directions. One reduce template,
 * instantiated per value type, writes the value and pairs the bytes with the module's restore
 * function; restore decodes such bytes into a variant and wraps the alternative it holds. The two
 * halves meet in restore_function, so insert_restore_function has to succeed before a __reduce__
 * runs: until then the pointer is null and Py_BuildValue fails on it.
 */
#include "lib/pickling.h"

#include <string>
#include <string_view>
#include <variant>

#include "definition/payload.h"

namespace marvek::py {

namespace {

// The module's _restore, kept for every __reduce__ (the module lives as long as the process).
PyObject* restore_function = nullptr;

constexpr Param kPayload[] = {{"payload"}};
constexpr MethodSpec kRestore{nullptr, "_restore", kPayload, MethodKind::function};

template <class T>
constexpr MethodSpec kReduce{kClassNames[static_cast<int>(ClassOf<T>::id)], "__reduce__", {}};

template <class T>
PyObject* reduce(PyObject* self, const Args&) {
  const std::string payload = write_payload(*Shared<T>(self));
  PyObject* bytes =
      check(PyBytes_FromStringAndSize(payload.data(), static_cast<Py_ssize_t>(payload.size())));
  // "O" adds a reference to the shared function, while "N" hands over the one held on bytes, so
  // nothing is dropped here.
  return check(Py_BuildValue("(O(N))", restore_function, bytes));
}

// The view points into the bytes object and is valid only while that object lives; restore's
// arguments hold it during the call.
std::string_view to_bytes(PyObject* object) {
  if (!PyBytes_Check(object)) raise_cannot_cast(object, "bytes");
  return {PyBytes_AS_STRING(object), static_cast<size_t>(PyBytes_GET_SIZE(object))};
}

PyObject* restore(PyObject*, const Args& args) {
  PayloadValue value = read_payload(args.get(0, to_bytes));
  // The payload alone decides the class of the result: visit calls wrap for the type read_payload
  // produced.
  return std::visit([](auto& item) { return wrap(std::move(item)); }, value);
}

template <class T>
void add_reduce(ClassSpec& spec) {
  spec.methods.push_back(method<kReduce<T>, reduce<T>>());
}

}  // namespace

void add_pickling(ClassSpec& spec) {
  switch (spec.id) {
    case ClassId::DayOfWeek:
    case ClassId::MarvekEntryKind:
    case ClassId::MarvekWindowKind:
      return;
    case ClassId::TimeWindow:
      return add_reduce<Window>(spec);
    case ClassId::MarvekWeeklyRule:
      return add_reduce<WeeklyRule>(spec);
    case ClassId::MarvekCapacityWindow:
      return add_reduce<CapacityWindow>(spec);
    case ClassId::MarvekEntry:
      return add_reduce<Entry>(spec);
    case ClassId::MarvekCalendar:
      return add_reduce<Calendar>(spec);
    case ClassId::MarvekDefinition:
      return add_reduce<Definition>(spec);
    case ClassId::MarvekPointQuery:
      return add_reduce<PointQuery>(spec);
    case ClassId::MarvekRangeQuery:
      return add_reduce<RangeQuery>(spec);
    case ClassId::MarvekTimeline:
      return add_reduce<Timeline>(spec);
    case ClassId::MarvekTimelineBatch:
      return add_reduce<std::vector<Timeline>>(spec);
    case ClassId::MarvekInstantAnalysis:
      return add_reduce<InstantAnalysis>(spec);
    case ClassId::MarvekTimelineAnalysis:
      return add_reduce<RangeAnalysis>(spec);
    case ClassId::MarvekStateWindow:
      return add_reduce<Segment>(spec);
    case ClassId::MarvekWindowMatch:
      return add_reduce<WindowMatch>(spec);
    case ClassId::WorkingTimeTrace:
      return add_reduce<Trace>(spec);
    case ClassId::WorkingTimeTraceStep:
      return add_reduce<TraceStep>(spec);
  }
}

bool insert_restore_function(PyObject* module) {
  // Both are static because a function object keeps a pointer to its PyMethodDef instead of
  // copying it.
  static const std::vector<MethodEntry> functions = {method<kRestore, restore>()};
  static PyMethodDef* table = method_table(functions);
  PyObject* name = PyModule_GetNameObject(module);
  if (name == nullptr) return false;
  // The module name becomes the function's __module__, by which pickle finds _restore again on
  // loading.
  PyObject* function = PyCFunction_NewEx(table, module, name);
  Py_DECREF(name);
  // PyModule_AddObjectRef takes its own reference, so ours is dropped on success and on failure;
  // function may be null here, hence Py_XDECREF.
  if (function == nullptr || PyModule_AddObjectRef(module, "_restore", function) < 0) {
    Py_XDECREF(function);
    return false;
  }
  restore_function = function;  // the module's reference keeps it alive
  Py_DECREF(function);
  return true;
}

}  // namespace marvek::py
