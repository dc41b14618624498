// MarvekDefinition: the plain-data form of a calendar and its JSON text. Python cannot create
// one directly; it comes from MarvekCalendar.ToDefinition or FromJson and never changes.
#include "definition/definition.h"
#include "definition/json.h"
#include "lib/class_spec.h"
#include "lib/convert.h"

namespace marvek::py {

namespace {

constexpr Param kIndented[] = {{"indented", "False"}};
constexpr Param kJson[] = {{"json"}};

constexpr const char* kOwner = "MarvekDefinition";
constexpr MethodSpec kToCalendar{kOwner, "ToCalendar", {}};
constexpr MethodSpec kToJson{kOwner, "ToJson", kIndented};
constexpr MethodSpec kFromJson{kOwner, "FromJson", kJson, MethodKind::static_};

PyObject* calendar_of(PyObject* self, const Args&) {
  return wrap(to_calendar(*Shared<Definition>(self)));
}

PyObject* json_of(PyObject* self, const Args& args) {
  Shared<Definition> definition(self);
  // The default is False, not None: None is refused like any other non-bool.
  const bool indented = args.raw(0) != nullptr && args.get(0, to_flag);
  return from_text(write_json(*definition, indented));
}

// Reads without validating: the definition may hold values that ToCalendar refuses.
PyObject* from_json(PyObject*, const Args& args) {
  return wrap(read_json(args.get(0, to_text)));
}

}  // namespace

ClassSpec definition_class() {
  ClassSpec spec = value_class<Definition>();
  spec.methods = {method<kToCalendar, calendar_of>(), method<kToJson, json_of>(),
                  method<kFromJson, from_json>()};
  return spec;
}

}  // namespace marvek::py
