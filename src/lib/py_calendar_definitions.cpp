// MarvekCalendar's conversions to and from a definition and its JSON text. Building a calendar
// replays every item through the validating editing paths.
#include "definition/definition.h"
#include "definition/json.h"
#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/py_calendar.h"

namespace marvek::py {

namespace {

constexpr Param kDefinition[] = {{"definition"}};
constexpr Param kIndented[] = {{"indented", "False"}};
constexpr Param kJson[] = {{"json"}};

constexpr const char* kOwner = kCalendarClass;
constexpr MethodSpec kToDefinition{kOwner, "ToDefinition", {}};
constexpr MethodSpec kToJson{kOwner, "ToJson", kIndented};
constexpr MethodSpec kFromDefinition{kOwner, "FromDefinition", kDefinition, MethodKind::static_};
constexpr MethodSpec kFromJson{kOwner, "FromJson", kJson, MethodKind::static_};

PyObject* definition_of(PyObject* self, const Args&) {
  return wrap(to_definition(*Shared<Calendar>(self)));
}

PyObject* json_of(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  // The default is False, not None: None is refused like any other non-bool.
  const bool indented = args.raw(0) != nullptr && args.get(0, to_flag);
  return from_text(write_json(to_definition(*calendar), indented));
}

PyObject* from_definition(PyObject*, const Args& args) {
  args.get(0, instance_of<Definition>);
  return wrap(to_calendar(*Shared<Definition>(args.raw(0))));
}

PyObject* from_json(PyObject*, const Args& args) {
  return wrap(to_calendar(read_json(args.get(0, to_text))));
}

}  // namespace

std::vector<MethodEntry> calendar_definition_methods() {
  return {method<kToDefinition, definition_of>(), method<kToJson, json_of>(),
          method<kFromDefinition, from_definition>(), method<kFromJson, from_json>()};
}

}  // namespace marvek::py
