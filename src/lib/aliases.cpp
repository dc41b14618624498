/*
 * Gives the Python classes of a module a second, Python-style name for each listed member.
 * install_aliases walks kTables, looks up each class in the module, reads each member from it and
 * stores the same object back under the name that alias_of derives. The tables hold only the
 * original names, so adding an alias means adding a member to its class's table. The classes and
 * their members must exist before the call, and the classes must accept new attributes.
 */
#include "lib/aliases.h"

#include <cctype>
#include <initializer_list>
#include <string>

namespace marvek::py {

namespace {

enum class Style { snake, upper };

// The member list only refers to its array and does not own it. The arrays live as long as kTables
// because they are written directly in its initializer; a table filled from a temporary list would
// be left dangling.
struct AliasTable {
  const char* class_name;
  Style style;
  std::initializer_list<const char*> members;
};

// Installation order; members in table order.
const AliasTable kTables[] = {
    {"TimeWindow",
     Style::snake,
     {"Start", "End", "Duration", "IsEmpty", "Contains", "Overlaps", "Intersect"}},
    {"MarvekWeeklyRule", Style::snake, {"Day", "Start", "End", "Contains", "ToWindow"}},
    {"MarvekCapacityWindow", Style::snake, {"Window", "Capacity"}},
    {"DayOfWeek",
     Style::upper,
     {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"}},
    {"MarvekEntryKind", Style::upper, {"Open", "Closed", "Capacity"}},
    {"MarvekWindowKind",
     Style::upper,
     {"Available", "Unavailable", "OpenRule", "OpenWindow", "BreakRule", "ClosedWindow",
      "CapacityOverride"}},
    {"MarvekEntry", Style::snake, {"Id", "Kind", "Window", "Capacity"}},
    {"MarvekCalendar",
     Style::snake,
     {"DefaultCapacity",
      "IsComposite",
      "Components",
      "OpenRules",
      "BreakRules",
      "OpenWindows",
      "ClosedWindows",
      "CapacityOverrides",
      "Entries",
      "Create",
      "Weekdays",
      "Window",
      "Intersect",
      "And",
      "At",
      "Between",
      "Compile",
      "ToDefinition",
      "ToJson",
      "FromDefinition",
      "FromJson",
      "Analyze",
      "SetDefaultCapacity",
      "Capacity",
      "AddOpenRule",
      "AddWeekdayOpenRule",
      "OpenWeekdays",
      "AddBreakRule",
      "AddWeekdayBreakRule",
      "BreakWeekdays",
      "AddOpenWindow",
      "Open",
      "AddHoliday",
      "Close",
      "AddDowntime",
      "Down",
      "AddClosedWindow",
      "AddCapacityOverride",
      "SetOpenWindow",
      "SetClosedWindow",
      "SetCapacityWindow",
      "GetEntry",
      "RemoveEntry",
      "ClearOpenRules",
      "ClearOpenWindows",
      "ClearBreakRules",
      "ClearClosedWindows",
      "ClearCapacityOverrides",
      "ClearEntries",
      "Clear",
      "CanWork",
      "HasCapacity",
      "GetCapacityAt",
      "GetNextOpenTime",
      "AddWorkDuration",
      "TraceWorkDuration",
      "GetWorkingDuration",
      "GetWorkingTicks",
      "GetOpenWindows",
      "GetCapacityWindows",
      "GetUnavailableWindows",
      "GetStateWindows",
      "GetWindowsAt",
      "GetCurrentOpenWindow",
      "GetCurrentUnavailableWindow",
      "GetNextTransitionTime",
      "GetPreviousTransitionTime",
      "GetNearestTransitionTime",
      "FindFirstSlot"}},
    {"MarvekStateWindow", Style::snake, {"Window", "Capacity", "CanWork"}},
    {"MarvekWindowMatch", Style::snake, {"Kind", "Window", "Capacity"}},
    {"MarvekInstantAnalysis",
     Style::snake,
     {"Instant", "Capacity", "CurrentWindow", "PreviousTransition", "NextTransition", "Matches",
      "CanWork"}},
    {"MarvekTimelineAnalysis",
     Style::snake,
     {"Window", "Segments", "WorkingDuration", "WorkingTicks"}},
    {"WorkingTimeTraceStep", Style::snake, {"Window", "Duration"}},
    {"WorkingTimeTrace",
     Style::snake,
     {"Start", "RequestedDuration", "Result", "Steps", "RequestedTicks", "ConsumedTicks"}},
    {"MarvekPointQuery",
     Style::snake,
     {"CanWork", "HasCapacity", "GetCapacity", "Analyze", "GetWindows", "GetCurrentOpenWindow",
      "GetCurrentUnavailableWindow", "GetNextTransitionTime", "GetPreviousTransitionTime",
      "GetNearestTransitionTime", "GetNextOpenTime", "AddWorkDuration", "TraceWorkDuration"}},
    {"MarvekRangeQuery",
     Style::snake,
     {"GetOpenWindows", "GetUnavailableWindows", "GetStateWindows", "Analyze", "GetWorkingDuration",
      "GetWorkingTicks", "GetCapacityWindows", "CanWork", "HasCapacity", "FindFirstSlot"}},
    {"MarvekTimeline",
     Style::snake,
     {"Window", "GetCapacityAt", "GetCapacitiesAt", "CanWork", "Analyze", "AnalyzeMany",
      "AnalyzeRange", "GetStateWindows", "GetOpenWindows", "GetUnavailableWindows",
      "GetCapacityWindows", "GetWorkingDuration", "FindFirstSlot"}},
    {"MarvekTimelineBatch", Style::snake, {"Create", "Count", "GetCapacitiesAt", "Analyze"}},
    {"MarvekDefinition", Style::snake, {"ToCalendar", "ToJson", "FromJson"}},
};

// "GetNextOpenTime" -> "get_next_open_time" / "OpenRule" -> "OPEN_RULE"; "And" -> "and_",
// since `and` is a Python keyword.
std::string alias_of(const char* name, Style style) {
  // An underscore goes before each capital except the first, so "IsEmpty" becomes "is_empty".
  // Capitals in a row are split as well: "ID" would give "i_d", which is why the tables spell such
  // names as "Id" and "ToJson".
  std::string alias;
  for (const char* c = name; *c != '\0'; ++c) {
    // The character functions need a value in the unsigned char range; a negative char would be
    // undefined behaviour.
    const auto letter = static_cast<unsigned char>(*c);
    if (std::isupper(letter) && c != name) alias += '_';
    alias += static_cast<char>(style == Style::snake ? std::tolower(letter) : std::toupper(letter));
  }
  // The test runs on the finished alias, so it applies to the snake style only. No other keyword
  // is handled: a member named "Or" would get an alias that dotted access cannot spell.
  if (alias == "and") alias += '_';
  return alias;
}

}  // namespace

// Work stops at the first missing class, missing member or refused assignment, with the Python
// exception left set for the caller. Aliases stored before that point stay in place.
bool install_aliases(PyObject* module) {
  for (const AliasTable& table : kTables) {
    PyObject* type = PyObject_GetAttrString(module, table.class_name);
    if (type == nullptr) return false;
    for (const char* member : table.members) {
      // Reading through the class yields the descriptor of an ordinary method or property, not a
      // value for one instance, so the alias works on instances just as the original does.
      PyObject* value = PyObject_GetAttrString(type, member);
      // The null test has to come first, because PyObject_SetAttrString treats a null value as a
      // request to delete the attribute. The temporary alias string lives until the whole
      // expression is done, which keeps its c_str() valid during the call.
      const bool ok =
          value != nullptr &&
          PyObject_SetAttrString(type, alias_of(member, table.style).c_str(), value) == 0;
      // The class holds its own reference after a successful assignment, so this one is dropped
      // either way; value may be null here.
      Py_XDECREF(value);
      if (!ok) {
        Py_DECREF(type);
        return false;
      }
    }
    Py_DECREF(type);
  }
  return true;
}

}  // namespace marvek::py
