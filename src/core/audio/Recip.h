#pragma once
#include <cstdint>

namespace NesCore {

// Truncating division by multiplication with a rounded-up reciprocal: exact for
// 0 <= x < 2^24 and 1 <= d <= 4096 (the error stays below 1/(16 d)). The sound unit
// divides on every clock call and every output pair, and a hardware divide costs more
// than the rest of the call.
namespace Recip {
constexpr int SHIFT = 40;
constexpr unsigned MAX_X = 1u << 24;
constexpr int MAX_D = 4096;
constexpr uint64_t of(int d) { return ((uint64_t{1} << SHIFT) + d - 1) / d; }

// The reciprocals of the divisors below 256.
struct SmallTable {
  uint64_t m[256] = {};
  constexpr SmallTable() {
    for (int d = 1; d < 256; d++) m[d] = of(d);
  }
};
inline constexpr SmallTable SMALL{};

// x / d for a positive d (the caller checks), as integer division truncates.
inline int divide(int x, int d) {
  if (static_cast<unsigned>(x) < MAX_X && d < 256)
    return static_cast<int>((static_cast<uint64_t>(x) * SMALL.m[d]) >> SHIFT);
  return x / d;
}
}  // namespace Recip

}  // namespace NesCore
