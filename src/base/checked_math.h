// Overflow-checked integer arithmetic: each returns false instead of wrapping.
#pragma once

#include <cstdint>

namespace marvek {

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

// Floor division and its non-negative remainder, for a positive divisor.
constexpr int64_t floor_div(int64_t a, int64_t b) {
  return a / b - ((a % b) < 0 ? 1 : 0);
}
constexpr int64_t floor_mod(int64_t a, int64_t b) {
  return a - floor_div(a, b) * b;
}

}  // namespace marvek
