// TimeWindow: the half-open window [start, end).
#include <string>

#include "lib/class_spec.h"
#include "lib/convert.h"
#include "lib/equality.h"
#include "time/text.h"

namespace marvek::py {

namespace {

// The order matters: the functions below fetch arguments by position, so index 0 is start and
// index 1 is end.
constexpr Param kStartEnd[] = {{"start"}, {"end"}};
constexpr Param kInstant[] = {{"instant"}};
constexpr Param kOther[] = {{"other"}};

constexpr MethodSpec kNew{"TimeWindow", "TimeWindow", kStartEnd, MethodKind::constructor};
constexpr MethodSpec kContains{"TimeWindow", "Contains", kInstant};
constexpr MethodSpec kOverlaps{"TimeWindow", "Overlaps", kOther};
constexpr MethodSpec kIntersect{"TimeWindow", "Intersect", kOther};

// Converting in two separate statements fixes the order, so if both arguments are bad, the failure
// for start is the one reported.
PyObject* construct(PyObject*, const Args& args) {
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  return wrap(make_window(start, end));
}

PyObject* contains(PyObject* self, const Args& args) {
  // Naming the guard holds the borrow for the whole call, while the argument is converted and the
  // test runs.
  Shared<Window> window(self);
  // The qualified name picks the window function in marvek, not the binding of the same name in
  // this namespace.
  return from_bool(marvek::contains(*window, args.get(0, to_instant)));
}

// The other window, copied under a shared borrow.
Window other_window(const Args& args) {
  return args.get(0, copy_of<Window>);
}

PyObject* overlaps(PyObject* self, const Args& args) {
  Shared<Window> window(self);
  return from_bool(marvek::overlaps(*window, other_window(args)));
}

PyObject* intersect(PyObject* self, const Args& args) {
  Shared<Window> window(self);
  // The intersection is an optional, so wrap<Window> is passed along as the converter instead of
  // being called on a window that may not exist.
  return from_optional(marvek::intersect(*window, other_window(args)), wrap<Window>);
}

PyObject* start(PyObject* self) {
  // The temporary guard lives until the end of the full expression, so the field is read and
  // converted before the borrow ends.
  return from_instant(Shared<Window>(self)->start);
}
PyObject* end(PyObject* self) {
  return from_instant(Shared<Window>(self)->end);
}
PyObject* duration(PyObject* self) {
  return from_duration(length(*Shared<Window>(self)));
}
PyObject* is_empty(PyObject* self) {
  return from_bool(marvek::is_empty(*Shared<Window>(self)));
}

// Installed directly as spec.repr, without a method or property wrapper, so it must turn every
// exception into a Python error itself; one that escaped a noexcept function would end the
// process.
PyObject* repr(PyObject* self) noexcept {
  try {
    Shared<Window> window(self);
    return from_text("TimeWindow(" + format_instant(window->start, ' ') + ", " +
                     format_instant(window->end, ' ') + ")");
  } catch (...) {
    return translate_exception();
  }
}

}  // namespace

ClassSpec time_window_class() {
  ClassSpec spec = value_class<Window>();
  // The spec keeps only a pointer; kNew has static storage, so it outlives the returned spec.
  spec.constructor = &kNew;
  spec.new_function = &new_entry<kNew, construct>;
  spec.methods = {method<kContains, contains>(), method<kOverlaps, overlaps>(),
                  method<kIntersect, intersect>()};
  spec.properties = {property<start>("Start"), property<end>("End"), property<duration>("Duration"),
                     property<is_empty>("IsEmpty")};
  spec.compare = &equality_compare<Window>;
  spec.repr = &repr;
  return spec;
}

}  // namespace marvek::py
