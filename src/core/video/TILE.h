#pragma once
#include <array>
#include <cstdint>

#include "util/Bytes.h"

// Straight bulk work (copying and decoding a cartridge's banks) has no branches worth a
// fuzzer's search; kept out of the coverage instrumentation of a fuzzing build, it leaves the
// loader fast to fuzz.
#if defined(__clang__)
#define PELINOR_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define PELINOR_NO_COVERAGE
#endif

namespace NesCore {

// One 8x8 pattern tile: 64 colour indices 0-3, decoded from the two bit planes.
class TILE {
 public:
  // The next identifier to hand out; the cartridge loader sets it to 0.
  static int ID_COUNTER;

  TILE();

  PELINOR_NO_COVERAGE void setScanline(int sline, int b1, int b2, bool isUpdated);
  // Draws the tile as a sprite into a frame buffer with its priority record; the palette
  // holds at least entries palAdd + 1 to palAdd + 3.
  void render(uint32_t* buffer, int srcx1, int srcy1, int srcx2, int srcy2, int dx, int dy, int palAdd,
              const int* palette, bool flipHorizontal, bool flipVertical, int pri, uint16_t* priTable) const;
  bool isTransparent(int x, int y) const;
  void CopyFrom(const TILE& aOther);

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

  int Id;
  bool isOriginal = true;
  std::array<int, 64> pix{};
  std::array<bool, 8> opaque{};
};

}  // namespace NesCore
