// Hours, Minutes and Seconds (and their lower-case twins): whole units as a timedelta.
#include "base/checked_math.h"
#include "base/messages.h"
#include "lib/class_spec.h"
#include "lib/convert.h"

namespace marvek::py {

namespace {

constexpr Param kValue[] = {{"value"}};

// kFactor is the number of seconds in one unit, so Hours(2) multiplies 2 by 3600 and builds a
// duration of 7200 whole seconds with a zero second field.
template <int64_t kFactor>
PyObject* duration_of(PyObject*, const Args& args) {
  int64_t seconds = 0;
  // The multiplication is checked because a large count of hours or minutes can exceed 64 bits,
  // and a wrapped product would look like a valid duration. With a factor of 1 it cannot overflow.
  if (!checked_mul(args.get(0, to_i64), kFactor, seconds)) {
    raise(PyExc_OverflowError, messages::kTimedeltaRange);
  }
  return from_duration({seconds, 0});
}

// These belong to no class, hence the null owner and the function kind; duration_of ignores its
// first argument accordingly.
constexpr MethodSpec kHours{nullptr, "Hours", kValue, MethodKind::function};
constexpr MethodSpec kMinutes{nullptr, "Minutes", kValue, MethodKind::function};
constexpr MethodSpec kSeconds{nullptr, "Seconds", kValue, MethodKind::function};
constexpr MethodSpec kHoursLower{nullptr, "hours", kValue, MethodKind::function};
constexpr MethodSpec kMinutesLower{nullptr, "minutes", kValue, MethodKind::function};
constexpr MethodSpec kSecondsLower{nullptr, "seconds", kValue, MethodKind::function};

}  // namespace

// Each lower-case name shares its template instance with the capitalised one, so the pair cannot
// drift apart in behaviour.
std::vector<MethodEntry> duration_functions() {
  return {method<kHours, duration_of<3600>>(),      method<kMinutes, duration_of<60>>(),
          method<kSeconds, duration_of<1>>(),       method<kHoursLower, duration_of<3600>>(),
          method<kMinutesLower, duration_of<60>>(), method<kSecondsLower, duration_of<1>>()};
}

}  // namespace marvek::py
