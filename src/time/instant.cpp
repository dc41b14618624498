#include "time/instant.h"

#include "base/failure.h"
#include "base/messages.h"

namespace marvek {

std::optional<Instant> checked_add(Instant t, Duration d) {
  // Both magnitudes are far below 2^62, so the plain sums cannot overflow.
  int64_t seconds = t.seconds + d.seconds;
  uint32_t nanos = t.nanos + d.nanos;
  if (nanos >= kNanosPerSecond) {
    nanos -= kNanosPerSecond;
    ++seconds;
  }
  const Instant result{seconds, nanos};
  if (!in_range(result)) return std::nullopt;
  return result;
}

std::optional<Instant> checked_sub(Instant t, Duration d) {
  // The duration range is symmetric, so the negation always exists.
  return checked_add(t, *checked_sub(Duration{}, d));
}

Instant operator+(Instant t, Duration d) {
  const auto result = checked_add(t, d);
  if (!result) fail(FailureKind::internal, messages::kInstantRange);
  return *result;
}

Instant operator-(Instant t, Duration d) {
  const auto result = checked_sub(t, d);
  if (!result) fail(FailureKind::internal, messages::kInstantRange);
  return *result;
}

}  // namespace marvek
