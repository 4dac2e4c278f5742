#pragma once
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// A tile row of 8 byte pixels as eight 16-bit lanes, and those as two vectors of four
// (on x86, the bytes are interleaved with zeros: unpack instructions).
inline Marks8 loadRowWords(const uint8_t* row) {
#if defined(__SSE2__)
  return reinterpret_cast<Marks8>(
      _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row)), _mm_setzero_si128()));
#else
  return Marks8{row[0], row[1], row[2], row[3], row[4], row[5], row[6], row[7]};
#endif
}
inline Pixels4 widenLow(Marks8 w) {
#if defined(__SSE2__)
  return reinterpret_cast<Pixels4>(_mm_unpacklo_epi16(reinterpret_cast<__m128i>(w), _mm_setzero_si128()));
#else
  return Pixels4{static_cast<uint16_t>(w[0]), static_cast<uint16_t>(w[1]), static_cast<uint16_t>(w[2]),
                 static_cast<uint16_t>(w[3])};
#endif
}
inline Pixels4 widenHigh(Marks8 w) {
#if defined(__SSE2__)
  return reinterpret_cast<Pixels4>(_mm_unpackhi_epi16(reinterpret_cast<__m128i>(w), _mm_setzero_si128()));
#else
  return Pixels4{static_cast<uint16_t>(w[4]), static_cast<uint16_t>(w[5]), static_cast<uint16_t>(w[6]),
                 static_cast<uint16_t>(w[7])};
#endif
}
inline void loadRow(const uint8_t* row, Pixels4& lo, Pixels4& hi) {
  const Marks8 w = loadRowWords(row);
  lo = widenLow(w);
  hi = widenHigh(w);
}

// Eight 32-bit pixels at a time, for loops that a second compilation for AVX2 runs with one
// instruction where SSE2 needs two. (No function takes or returns one: without AVX the
// calling convention for 32-byte vectors differs.)
using Pixels8 = int32_t __attribute__((vector_size(32)));

// Hot pixel loops compiled twice on x86-64 Linux with GCC: for the baseline and for AVX2,
// the one for the processor chosen when the program loads. Not under ThreadSanitizer: the
// chooser runs while the program is relocated, before the sanitizer's runtime is up, and its
// instrumented code crashes there.
#if defined(__x86_64__) && defined(__linux__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define PELINOR_VECTOR_CLONES __attribute__((target_clones("avx2", "default")))
#else
#define PELINOR_VECTOR_CLONES
#endif

// The same value in every lane.
inline Pixels4 splat4(uint32_t v) { return Pixels4{} + static_cast<int32_t>(v); }

// The low 16 bits of the lanes of a, then of b.
inline Marks8 narrow(Pixels4 a, Pixels4 b) {
  return __builtin_shufflevector(reinterpret_cast<Marks8>(a), reinterpret_cast<Marks8>(b), 0, 2, 4, 6, 8, 10, 12, 14);
}
// Masks (lanes 0 or -1) of a, then of b, as 16-bit masks: one saturating pack on x86.
inline Marks8 narrowMasks(Pixels4 a, Pixels4 b) {
#if defined(__SSE2__)
  return reinterpret_cast<Marks8>(_mm_packs_epi32(reinterpret_cast<__m128i>(a), reinterpret_cast<__m128i>(b)));
#else
  return narrow(a, b);
#endif
}
// Lanes 0-3 or 4-7 of the mask m (lanes 0 or -1) as masks of 32 bits.
inline Pixels4 widenMaskLow(Marks8 m) { return reinterpret_cast<Pixels4>(__builtin_shufflevector(m, m, 0, 0, 1, 1, 2, 2, 3, 3)); }
inline Pixels4 widenMaskHigh(Marks8 m) { return reinterpret_cast<Pixels4>(__builtin_shufflevector(m, m, 4, 4, 5, 5, 6, 6, 7, 7)); }

}  // namespace NesCore
