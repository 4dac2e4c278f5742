#pragma once
#include <cstdint>
#include <cstring>

namespace NesCore {

// Four 32-bit pixels and eight 16-bit priority records at a time: vector types of the
// compiler (GCC and Clang), which map onto the processor's vector registers. Loads and
// stores go through memcpy, so any alignment will do.
using Pixels4 = int32_t __attribute__((vector_size(16)));
using Marks8 = int16_t __attribute__((vector_size(16)));

inline Pixels4 load4(const void* p) {
  Pixels4 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store4(void* p, Pixels4 v) { std::memcpy(p, &v, sizeof v); }
inline Marks8 load8(const uint16_t* p) {
  Marks8 v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
inline void store8(uint16_t* p, Marks8 v) { std::memcpy(p, &v, sizeof v); }

// The same value in every lane.
inline Pixels4 splat4(uint32_t v) { return Pixels4{} + static_cast<int32_t>(v); }

// The low 16 bits of the lanes of a, then of b.
inline Marks8 narrow(Pixels4 a, Pixels4 b) {
  return __builtin_shufflevector(reinterpret_cast<Marks8>(a), reinterpret_cast<Marks8>(b), 0, 2, 4, 6, 8, 10, 12, 14);
}
// Lanes 0-3 or 4-7 of the mask m (lanes 0 or -1) as masks of 32 bits.
inline Pixels4 widenMaskLow(Marks8 m) { return reinterpret_cast<Pixels4>(__builtin_shufflevector(m, m, 0, 0, 1, 1, 2, 2, 3, 3)); }
inline Pixels4 widenMaskHigh(Marks8 m) { return reinterpret_cast<Pixels4>(__builtin_shufflevector(m, m, 4, 4, 5, 5, 6, 6, 7, 7)); }

}  // namespace NesCore
