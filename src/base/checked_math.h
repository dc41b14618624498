// Overflow-checked integer arithmetic: each returns false instead of wrapping.
#pragma once

#include <cstdint>

namespace marvek {

// A 128-bit integer for intermediates that may leave the 64-bit range; __extension__ marks the
// compiler extension so that pedantic builds accept it.
__extension__ typedef __int128 int128;

template <class T>
[[nodiscard]] constexpr bool checked_add(T a, T b, T& out) {
  return !__builtin_add_overflow(a, b, &out);
}

template <class T>
[[nodiscard]] constexpr bool checked_sub(T a, T b, T& out) {
  return !__builtin_sub_overflow(a, b, &out);
}

template <class T>
[[nodiscard]] constexpr bool checked_mul(T a, T b, T& out) {
  return !__builtin_mul_overflow(a, b, &out);
}

// Floor division and its non-negative remainder, for a positive divisor b. Neither can
// overflow for any a: a / b with b >= 2 stays above INT64_MIN, so the borrow of one fits, and
// the remainder is built from a % b, which lies in (-b, b), never from the product
// floor_div(a, b) * b, which leaves the 64-bit range for a near INT64_MIN.
//
// Example: floor_div(-7, 2) == -4, floor_mod(-7, 2) == 1.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  return a / b - ((a % b) < 0 ? 1 : 0);
}
constexpr int64_t floor_mod(int64_t a, int64_t b) {
  const int64_t remainder = a % b;  // (-b, b)
  return remainder < 0 ? remainder + b : remainder;
}

}  // namespace marvek
