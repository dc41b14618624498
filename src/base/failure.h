// Typed failures of the core. Every core operation either returns its result or throws a
// Failure; the binding layer turns the kind into the matching Python exception in one place.
#pragma once

#include <exception>
#include <string>

namespace marvek {

enum class FailureKind {
  value,     // invalid argument value (ValueError)
  runtime,   // refused operation or search without result (RuntimeError)
  overflow,  // a value that does not fit (OverflowError)
  type,      // a value of the wrong kind (TypeError)
  internal,  // a broken internal assumption
};

class Failure : public std::exception {
 public:
  Failure(FailureKind kind, std::string message) : kind_(kind), message_(std::move(message)) {}

  FailureKind kind() const noexcept { return kind_; }
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  FailureKind kind_;
  std::string message_;
};

// Throws a Failure. Kept out of line so that the calling hot paths stay small.
[[noreturn]] void fail(FailureKind kind, const char* message);
[[noreturn]] void fail(FailureKind kind, std::string message);

}  // namespace marvek
