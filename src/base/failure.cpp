/*
 * Throws the core's failures; the second overload moves an already built text into the Failure.
 */
#include "base/failure.h"

namespace marvek {

[[gnu::cold, gnu::noinline]] void fail(FailureKind kind, const char* message) {
  throw Failure(kind, message);
}

[[gnu::cold, gnu::noinline]] void fail(FailureKind kind, std::string message) {
  throw Failure(kind, std::move(message));
}

}  // namespace marvek
