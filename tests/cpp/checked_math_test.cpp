#include "base/checked_math.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace marvek {
namespace {

constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();

// Floor division rounds toward negative infinity and the remainder is never negative, at the
// edges of the 64-bit range as well (the sanitizer build halts on any overflow here).
TEST(CheckedMath, FloorDivAndModAtTheEdges) {
  struct Row {
    int64_t a, b, quotient, remainder;
  };
  constexpr int64_t kMicrosPerDay = 86'400'000'000;
  const Row rows[] = {
      {7, 2, 3, 1},
      {-7, 2, -4, 1},
      {-8, 2, -4, 0},
      {0, 7, 0, 0},
      {-1, 7, -1, 6},
      {kMax, 1, kMax, 0},
      {kMin, 1, kMin, 0},
      {kMax, kMax, 1, 0},
      {kMin, kMax, -2, kMax - 1},
      {kMin, 1'000'000, -9'223'372'036'855, 224'192},
      {kMin, kMicrosPerDay, -106'751'992, 71'945'224'192},
      {kMax, kMicrosPerDay, 106'751'991, 14'454'775'807},
  };
  for (const Row& row : rows) {
    EXPECT_EQ(floor_div(row.a, row.b), row.quotient) << row.a << " / " << row.b;
    EXPECT_EQ(floor_mod(row.a, row.b), row.remainder) << row.a << " % " << row.b;
  }
}

}  // namespace
}  // namespace marvek
