#include "lib/classes.h"

namespace marvek::py {

namespace {

PyTypeObject* types[kClassCount] = {};

constexpr const char* kNames[kClassCount] = {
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

}  // namespace

const char* class_name(ClassId id) {
  return kNames[static_cast<int>(id)];
}
PyTypeObject* type_of(ClassId id) {
  return types[static_cast<int>(id)];
}
void set_type(ClassId id, PyTypeObject* type) {
  types[static_cast<int>(id)] = type;
}

}  // namespace marvek::py
