// MarvekCalendar's identified entries: set, read, remove and clear by text id.
#include <string_view>

#include "calendar/editing.h"
#include "calendar/entries.h"
#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/py_calendar.h"

namespace marvek::py {

namespace {

constexpr Param kWindowEntry[] = {{"id"}, {"start"}, {"end"}};
constexpr Param kCapacityEntryParams[] = {{"id"}, {"start"}, {"end"}, {"capacity"}};
constexpr Param kId[] = {{"id"}};

constexpr const char* kOwner = kCalendarClass;
constexpr MethodSpec kSetOpenWindow{kOwner, "SetOpenWindow", kWindowEntry};
constexpr MethodSpec kSetClosedWindow{kOwner, "SetClosedWindow", kWindowEntry};
constexpr MethodSpec kSetCapacityWindow{kOwner, "SetCapacityWindow", kCapacityEntryParams};
constexpr MethodSpec kGetEntry{kOwner, "GetEntry", kId};
constexpr MethodSpec kRemoveEntry{kOwner, "RemoveEntry", kId};
constexpr MethodSpec kClearEntries{kOwner, "ClearEntries", {}};

// SetOpenWindow and SetClosedWindow: an entry of the given kind with capacity 0.
template <uint8_t kind>
PyObject* set_window(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  // The id is a view that owns no text, so it is good for this call only; whatever is kept longer
  // needs its own copy.
  const std::string_view id = args.get(0, to_text);
  const Instant start = args.get(1, to_instant);
  const Instant end = args.get(2, to_instant);
  set_entry(*calendar, id, kind, start, end, 0);
  return Py_NewRef(self);
}

// Unlike set_window, this passes the caller's capacity on and fixes the kind to kCapacityEntry.
// All four arguments convert before set_entry runs, so a bad capacity leaves the entries as they
// were.
PyObject* set_capacity_window(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  const std::string_view id = args.get(0, to_text);
  const Instant start = args.get(1, to_instant);
  const Instant end = args.get(2, to_instant);
  const int32_t capacity = args.get(3, to_i32);
  set_entry(*calendar, id, kCapacityEntry, start, end, capacity);
  return Py_NewRef(self);
}

PyObject* entry(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  // get_entry answers with an optional: from_optional handles the empty case, and wrap<Entry> is
  // for an entry that was found.
  return from_optional(get_entry(*calendar, args.get(0, to_text)), wrap<Entry>);
}

PyObject* remove(PyObject* self, const Args& args) {
  Exclusive<Calendar> calendar(self);
  // Returns remove_entry's answer as a bool instead of the calendar, so this call ends a chain,
  // unlike the setters and ClearEntries.
  return from_bool(remove_entry(*calendar, args.get(0, to_text)));
}

PyObject* clear(PyObject* self, const Args&) {
  // Empties through clear_entries, a different core function from the one behind the calendar's
  // Clear.
  clear_entries(*Exclusive<Calendar>(self));
  return Py_NewRef(self);
}

}  // namespace

std::vector<MethodEntry> calendar_entry_methods() {
  // The entry kind is bound here as a template argument, apart from the spec that holds the public
  // name, so the two must be kept in step.
  return {
      method<kSetOpenWindow, set_window<kOpenEntry>>(),
      method<kSetClosedWindow, set_window<kClosedEntry>>(),
      method<kSetCapacityWindow, set_capacity_window>(),
      method<kGetEntry, entry>(),
      method<kRemoveEntry, remove>(),
      method<kClearEntries, clear>(),
  };
}

}  // namespace marvek::py
