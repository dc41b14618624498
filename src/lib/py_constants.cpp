// The constant classes: plain int class attributes, never instantiated.
#include "lib/class_spec.h"

namespace marvek::py {

namespace {

// The vector is moved in, but its names are bare pointers, so they must outlive the spec; the
// string literals passed below do.
ClassSpec constant_class(ClassId id, std::vector<std::pair<const char*, int>> constants) {
  ClassSpec spec;
  spec.id = id;
  spec.constants = std::move(constants);
  return spec;
}

}  // namespace

// The week starts at Sunday = 0 and ends at Saturday = 6. Python's own datetime.weekday() starts
// at Monday = 0, so it gives 6 for a Sunday and cannot be used here unchanged.
ClassSpec day_of_week_class() {
  return constant_class(ClassId::DayOfWeek, {{"Sunday", 0},
                                             {"Monday", 1},
                                             {"Tuesday", 2},
                                             {"Wednesday", 3},
                                             {"Thursday", 4},
                                             {"Friday", 5},
                                             {"Saturday", 6}});
}

// The numbers come from the C++ constants rather than being repeated here. MarvekEntry.Kind is
// returned as a plain int, so these are the values to compare it with.
ClassSpec entry_kind_class() {
  return constant_class(
      ClassId::MarvekEntryKind,
      {{"Open", kOpenEntry}, {"Closed", kClosedEntry}, {"Capacity", kCapacityEntry}});
}

// The two window states and the five match kinds sit in one class, and MarvekWindowMatch.Kind is
// likewise a plain int to compare with them.
ClassSpec window_kind_class() {
  return constant_class(ClassId::MarvekWindowKind, {{"Available", kAvailable},
                                                    {"Unavailable", kUnavailable},
                                                    {"OpenRule", kOpenRuleMatch},
                                                    {"OpenWindow", kOpenWindowMatch},
                                                    {"BreakRule", kBreakRuleMatch},
                                                    {"ClosedWindow", kClosedWindowMatch},
                                                    {"CapacityOverride", kCapacityOverrideMatch}});
}

}  // namespace marvek::py
