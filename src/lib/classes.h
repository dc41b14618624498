// The module's classes: their identities, the type objects created at initialisation, and the
// object layout shared by every instance (the borrow flag and exactly one core value).
#pragma once

#include <new>
#include <utility>
#include <vector>

#include "calendar/calendar.h"
#include "definition/definition.h"
#include "lib/borrow.h"
#include "lib/errors.h"
#include "lib/python.h"
#include "query/query.h"
#include "results/records.h"
#include "timeline/timeline.h"

namespace marvek::py {

// In registration order.
enum class ClassId {
  DayOfWeek,
  MarvekEntryKind,
  MarvekWindowKind,
  TimeWindow,
  MarvekWeeklyRule,
  MarvekCapacityWindow,
  MarvekEntry,
  MarvekCalendar,
  MarvekDefinition,
  MarvekPointQuery,
  MarvekRangeQuery,
  MarvekTimeline,
  MarvekTimelineBatch,
  MarvekInstantAnalysis,
  MarvekTimelineAnalysis,
  MarvekStateWindow,
  MarvekWindowMatch,
  WorkingTimeTrace,
  WorkingTimeTraceStep,
};
inline constexpr int kClassCount = 19;

inline constexpr const char* kClassNames[kClassCount] = {
    "DayOfWeek",
    "MarvekEntryKind",
    "MarvekWindowKind",
    "TimeWindow",
    "MarvekWeeklyRule",
    "MarvekCapacityWindow",
    "MarvekEntry",
    "MarvekCalendar",
    "MarvekDefinition",
    "MarvekPointQuery",
    "MarvekRangeQuery",
    "MarvekTimeline",
    "MarvekTimelineBatch",
    "MarvekInstantAnalysis",
    "MarvekTimelineAnalysis",
    "MarvekStateWindow",
    "MarvekWindowMatch",
    "WorkingTimeTrace",
    "WorkingTimeTraceStep",
};

const char* class_name(ClassId id);
PyTypeObject* type_of(ClassId id);
void set_type(ClassId id, PyTypeObject* type);

// The class that wraps each core value type.
template <class T>
struct ClassOf;
template <ClassId Id>
struct ClassIs {
  static constexpr ClassId id = Id;
};
template <>
struct ClassOf<Window> : ClassIs<ClassId::TimeWindow> {};
template <>
struct ClassOf<WeeklyRule> : ClassIs<ClassId::MarvekWeeklyRule> {};
template <>
struct ClassOf<CapacityWindow> : ClassIs<ClassId::MarvekCapacityWindow> {};
template <>
struct ClassOf<Entry> : ClassIs<ClassId::MarvekEntry> {};
template <>
struct ClassOf<Calendar> : ClassIs<ClassId::MarvekCalendar> {};
template <>
struct ClassOf<Definition> : ClassIs<ClassId::MarvekDefinition> {};
template <>
struct ClassOf<PointQuery> : ClassIs<ClassId::MarvekPointQuery> {};
template <>
struct ClassOf<RangeQuery> : ClassIs<ClassId::MarvekRangeQuery> {};
template <>
struct ClassOf<Timeline> : ClassIs<ClassId::MarvekTimeline> {};
template <>
struct ClassOf<std::vector<Timeline>> : ClassIs<ClassId::MarvekTimelineBatch> {};
template <>
struct ClassOf<InstantAnalysis> : ClassIs<ClassId::MarvekInstantAnalysis> {};
template <>
struct ClassOf<RangeAnalysis> : ClassIs<ClassId::MarvekTimelineAnalysis> {};
template <>
struct ClassOf<Segment> : ClassIs<ClassId::MarvekStateWindow> {};
template <>
struct ClassOf<WindowMatch> : ClassIs<ClassId::MarvekWindowMatch> {};
template <>
struct ClassOf<Trace> : ClassIs<ClassId::WorkingTimeTrace> {};
template <>
struct ClassOf<TraceStep> : ClassIs<ClassId::WorkingTimeTraceStep> {};

// Every instance: the object header, the borrow flag and one owned core value.
template <class T>
struct Box {
  PyObject_HEAD BorrowFlag borrow;
  T value;
};

template <class T>
Box<T>* box_of(PyObject* object) {
  return reinterpret_cast<Box<T>*>(object);
}

// A new instance of T's class owning `value`.
template <class T>
PyObject* wrap(T value) {
  PyTypeObject* type = type_of(ClassOf<T>::id);
  PyObject* object = check(type->tp_alloc(type, 0));
  Box<T>* box = box_of<T>(object);
  new (&box->borrow) BorrowFlag();
  new (&box->value) T(std::move(value));
  return object;
}

template <class T>
void dealloc(PyObject* object) {
  PyTypeObject* type = Py_TYPE(object);
  box_of<T>(object)->value.~T();
  type->tp_free(object);
  Py_DECREF(type);
}

template <class T>
bool is_instance(PyObject* object) {
  return PyObject_TypeCheck(object, type_of(ClassOf<T>::id));
}

// The object as an instance of T's class, else TypeError "... cannot be cast as '<class>'".
template <class T>
Box<T>* instance_of(PyObject* object) {
  if (!is_instance<T>(object)) raise_cannot_cast(object, class_name(ClassOf<T>::id));
  return box_of<T>(object);
}

// Read access to an instance's value for the guard's lifetime.
template <class T>
class Shared {
 public:
  explicit Shared(PyObject* object) : box_(box_of<T>(object)), guard_(box_->borrow) {}
  const T& operator*() const { return box_->value; }
  const T* operator->() const { return &box_->value; }

 private:
  Box<T>* box_;
  SharedBorrow guard_;
};

// A copy of the value of an instance of T's class, taken under a shared borrow; TypeError
// "... cannot be cast as '<class>'" for any other object.
template <class T>
T copy_of(PyObject* object) {
  instance_of<T>(object);
  return *Shared<T>(object);
}

// Write access to an instance's value for the guard's lifetime.
template <class T>
class Exclusive {
 public:
  explicit Exclusive(PyObject* object) : box_(box_of<T>(object)), guard_(box_->borrow) {}
  T& operator*() const { return box_->value; }
  T* operator->() const { return &box_->value; }

 private:
  Box<T>* box_;
  ExclusiveBorrow guard_;
};

}  // namespace marvek::py
