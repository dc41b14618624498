// The questions a MarvekCalendar answers, and the objects that answer them later from a copy of
// it: query handles bound to an instant or a range, and the timeline compiled over a range.
#include "lib/py_queries.h"

namespace marvek::py {

namespace {

constexpr const char* kOwner = "MarvekCalendar";

constexpr Param kStart[] = {{"start"}};
constexpr Param kStartEnd[] = {{"start"}, {"end"}};

constexpr MethodSpec kAt{kOwner, "At", kStart};
constexpr MethodSpec kBetween{kOwner, "Between", kStartEnd};
constexpr MethodSpec kCompile{kOwner, "Compile", kStartEnd};

PyObject* at(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  return wrap(PointQuery{calendar.stored(), start});
}

// The range is kept as given; the handle's questions check its order.
PyObject* between(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  return wrap(RangeQuery{calendar.stored(), start, end});
}

PyObject* compile(PyObject* self, const Args& args) {
  Shared<Calendar> calendar(self);
  const Instant start = args.get(0, to_instant);
  const Instant end = args.get(1, to_instant);
  return wrap_as<Timeline>(compile_shared_timeline(calendar.stored(), start, end));
}

}  // namespace

std::vector<MethodEntry> calendar_query_methods() {
  std::vector<MethodEntry> methods = calendar_point_query_methods();
  for (const MethodEntry& entry : calendar_range_query_methods()) methods.push_back(entry);
  methods.push_back(method<kAt, at>());
  methods.push_back(method<kBetween, between>());
  methods.push_back(method<kCompile, compile>());
  return methods;
}

}  // namespace marvek::py
