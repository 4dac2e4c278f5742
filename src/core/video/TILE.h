#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

// Straight bulk work (copying and decoding a cartridge's banks) has no branches worth a
// fuzzer's search; kept out of the coverage instrumentation of a fuzzing build, it leaves the
// loader fast to fuzz.
#if defined(__clang__)
#define PELINOR_NO_COVERAGE __attribute__((no_sanitize("coverage")))
#else
#define PELINOR_NO_COVERAGE
#endif

namespace NesCore {

// One 8x8 pattern tile: 64 colour indices 0-3, decoded from the two bit planes, one byte
// each (a row is 8 bytes). Every way a tile gets its pixels (decoding, copying, a snapshot
// record, which is refused otherwise) keeps them 0-3, so the drawing code needs no checks.
class TILE {
 public:
  // aId comes from the console's TileIds.
  explicit TILE(int aId = 0) : Id(aId) {}

  PELINOR_NO_COVERAGE void setScanline(int sline, int b1, int b2, bool isUpdated);
  // Draws the tile as a sprite into a frame buffer with its priority record; the palette
  // holds at least entries palAdd + 1 to palAdd + 3. With rowColours (palAdd a multiple of 4,
  // rowColours that palette's part of the tables of buildRowColours), whole rows go from the
  // packed rows through the tables, with the same results.
  void render(uint32_t* buffer, int srcx1, int srcy1, int srcx2, int srcy2, int dx, int dy, int palAdd,
              const int* palette, bool flipHorizontal, bool flipVertical, int pri, uint16_t* priTable,
              const uint32_t* rowColours = nullptr) const;
  // For each of the 4 palettes of a table of 16 colours and each index of 4 pixels (256, 2 bits
  // a pixel, pixel 0 lowest), the 4 pixels' picture values, 0 for a transparent one: 4 * 256
  // * 4 entries, palette by palette.
  static void buildRowColours(const int* palette, uint32_t* out);
  static constexpr size_t ROW_COLOURS = 4 * 256 * 4;
  bool isTransparent(int x, int y) const;
  void CopyFrom(const TILE& aOther);

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  // Sets packed from pix; whatever changes pix calls it.
  void repack();

  int Id;
  bool isOriginal = true;
  std::array<uint8_t, 64> pix{};
  // Each row's pixels again, 2 bits each, pixel 0 lowest: the background lines' form.
  std::array<uint16_t, 8> packed{};
};

}  // namespace NesCore
