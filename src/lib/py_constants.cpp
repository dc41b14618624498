// The constant classes: plain int class attributes, never instantiated.
#include "lib/class_spec.h"

namespace marvek::py {

ClassSpec day_of_week_class() {
  return {.id = ClassId::DayOfWeek,
          .constants = {{"Sunday", 0},
                        {"Monday", 1},
                        {"Tuesday", 2},
                        {"Wednesday", 3},
                        {"Thursday", 4},
                        {"Friday", 5},
                        {"Saturday", 6}}};
}

ClassSpec entry_kind_class() {
  return {
      .id = ClassId::MarvekEntryKind,
      .constants = {{"Open", kOpenEntry}, {"Closed", kClosedEntry}, {"Capacity", kCapacityEntry}}};
}

ClassSpec window_kind_class() {
  return {.id = ClassId::MarvekWindowKind,
          .constants = {{"Available", kAvailable},
                        {"Unavailable", kUnavailable},
                        {"OpenRule", kOpenRuleMatch},
                        {"OpenWindow", kOpenWindowMatch},
                        {"BreakRule", kBreakRuleMatch},
                        {"ClosedWindow", kClosedWindowMatch},
                        {"CapacityOverride", kCapacityOverrideMatch}}};
}

}  // namespace marvek::py
