#include "core/video/TILE.h"

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "core/video/PixelVectors.h"

namespace NesCore {

namespace {
// Byte x (0-7) of SPREAD[b] is bit 7 - x of b: a plane byte spread into pixel order.
constexpr std::array<uint64_t, 256> SPREAD = [] {
  std::array<uint64_t, 256> t{};
  for (int b = 0; b < 256; b++)
    for (int x = 0; x < 8; x++) t[b] |= static_cast<uint64_t>((b >> (7 - x)) & 1) << (8 * x);
  return t;
}();
// A row's 8 pixel bytes (0-3, pixel 0 lowest) folded into 2 bits each by shifts.
inline uint16_t packRow(uint64_t y) {
  const uint64_t y1 = (y | (y >> 6)) & 0x000F000F000F000Full;
  const uint64_t y2 = (y1 | (y1 >> 12)) & 0x000000FF000000FFull;
  return static_cast<uint16_t>((y2 & 0xFF) | ((y2 >> 24) & 0xFF00));
}
}  // namespace

void TILE::repack() {
  for (size_t r = 0; r < 8; r++) {
    uint64_t y = 0;
    for (size_t x = 0; x < 8; x++) y |= static_cast<uint64_t>(pix[r * 8 + x] & 3) << (8 * x);
    packed[r] = packRow(y);
  }
}

// Both planes are spread at once, so a row costs no loop: pixel x = bit 7 - x of the low
// plane + 2 x the same bit of the high one.
PELINOR_NO_COVERAGE void TILE::setScanline(int sline, int b1, int b2, bool isUpdated) {
  if (sline < 0 || sline >= 8) throw std::runtime_error("Invalid tile row: " + std::to_string(sline));
  uint8_t* row = &pix[static_cast<size_t>(sline) * 8];
  const uint64_t v = SPREAD[b1 & 0xFF] | (SPREAD[b2 & 0xFF] << 1);
  for (int x = 0; x < 8; x++) row[x] = static_cast<uint8_t>(v >> (8 * x));
  packed[static_cast<size_t>(sline)] = packRow(v);
  if (isUpdated) isOriginal = false;
}

namespace {
inline uint32_t spriteColour(int colour) { return (static_cast<uint32_t>(colour) << 8) | 0xFF; }
}  // namespace

void TILE::buildRowColours(const int* palette, uint32_t* out) {
  for (int p = 0; p < 4; p++)
    for (int i = 0; i < 256; i++)
      for (int k = 0; k < 4; k++) {
        const int v = (i >> (2 * k)) & 3;
        out[(p * 256 + i) * 4 + k] = v == 0 ? 0 : spriteColour(palette[p * 4 + v]);
      }
}

namespace {
// A byte of four 2-bit pixels in the reverse order: half a packed row flipped.
constexpr std::array<uint8_t, 256> FLIP_PIXELS = [] {
  std::array<uint8_t, 256> t{};
  for (int b = 0; b < 256; b++)
    for (int k = 0; k < 4; k++) t[static_cast<size_t>(b)] |= static_cast<uint8_t>(((b >> (2 * k)) & 3) << (2 * (3 - k)));
  return t;
}();
}  // namespace

void TILE::render(uint32_t* buffer, int srcx1, int srcy1, int srcx2, int srcy2, int dx, int dy, int palAdd,
                  const int* palette, bool flipHorizontal, bool flipVertical, int pri, uint16_t* priTable,
                  const uint32_t* rowColours) const {
  if (dx < -7 || dx >= 256 || dy < -7 || dy >= 240) return;
  if (dy < 0) srcy1 -= dy;
  if (dx < 0) srcx1 -= dx;
  if (dy + srcy2 >= 240) srcy2 = 240 - dy;
  if (dx + srcx2 >= 256) srcx2 = 256 - dx;
  if (srcx1 < 0) srcx1 = 0;
  if (srcy1 < 0) srcy1 = 0;
  if (srcx2 > 8) srcx2 = 8;
  if (srcy2 > 8) srcy2 = 8;
  // Whole rows with the usual values go 8 pixels at a time.
  const bool wholeRows = srcx1 == 0 && srcx2 == 8 && srcy1 < srcy2 && pri >= 0 && pri <= 255;
  if (wholeRows && rowColours) {
    // The colours of each half row straight from the tables; a colour is never 0, so 0 is a
    // transparent pixel.
    for (int i = srcy1; i < srcy2; i++) {
      unsigned row = packed[static_cast<size_t>(flipVertical ? 7 - i : i)];
      if (flipHorizontal) row = FLIP_PIXELS[row >> 8] | (static_cast<unsigned>(FLIP_PIXELS[row & 0xFF]) << 8);
      const int k = (dy + i) * 256 + dx;
      const Pixels4 v0 = load4(rowColours + (row & 0xFF) * 4), v1 = load4(rowColours + (row >> 8) * 4);
      const Marks8 record = load8(priTable + k);
      const Marks8 draw = narrowMasks(v0 != 0, v1 != 0) & ((record & 0xFF) >= static_cast<int16_t>(pri));
      const Pixels4 d0 = widenMaskLow(draw), d1 = widenMaskHigh(draw);
      store4(buffer + k, (v0 & d0) | (load4(buffer + k) & ~d0));
      store4(buffer + k + 4, (v1 & d1) | (load4(buffer + k + 4) & ~d1));
      store8(priTable + k, (draw & (static_cast<int16_t>(pri) | (record & 0xF00))) | (record & ~draw));
    }
    return;
  }
  const Pixels4 c1 = wholeRows ? splat4(spriteColour(palette[palAdd + 1])) : Pixels4{};
  const Pixels4 c2 = wholeRows ? splat4(spriteColour(palette[palAdd + 2])) : Pixels4{};
  const Pixels4 c3 = wholeRows ? splat4(spriteColour(palette[palAdd + 3])) : Pixels4{};
  for (int i = srcy1; i < srcy2; i++) {
    const int r = flipVertical ? 7 - i : i;
    const uint8_t* row = &pix[static_cast<size_t>(r) * 8];
    int k = (dy + i) * 256 + dx + srcx1;
    Pixels4 lo, hi;
    loadRow(row, lo, hi);
    const Pixels4 any = lo | hi;
    if (wholeRows && ((any[0] | any[1] | any[2] | any[3]) & ~3) == 0) {
      if (flipHorizontal) {
        const Pixels4 first = lo;
        lo = __builtin_shufflevector(hi, hi, 3, 2, 1, 0);
        hi = __builtin_shufflevector(first, first, 3, 2, 1, 0);
      }
      const Marks8 record = load8(priTable + k);
      const Marks8 draw = (narrow(lo, hi) != 0) & ((record & 0xFF) >= static_cast<int16_t>(pri));
      const Pixels4 d0 = widenMaskLow(draw), d1 = widenMaskHigh(draw);
      const Pixels4 v0 = (c1 & (lo == 1)) | (c2 & (lo == 2)) | (c3 & (lo == 3));
      const Pixels4 v1 = (c1 & (hi == 1)) | (c2 & (hi == 2)) | (c3 & (hi == 3));
      store4(buffer + k, (v0 & d0) | (load4(buffer + k) & ~d0));
      store4(buffer + k + 4, (v1 & d1) | (load4(buffer + k + 4) & ~d1));
      store8(priTable + k, (draw & (static_cast<int16_t>(pri) | (record & 0xF00))) | (record & ~draw));
      continue;
    }
    for (int j = srcx1; j < srcx2; j++, k++) {
      const int c = row[flipHorizontal ? 7 - j : j];
      if (c == 0) continue;
      if ((priTable[k] & 0xFF) >= pri) {
        buffer[k] = spriteColour(palette[palAdd + c]);
        priTable[k] = static_cast<uint16_t>(pri | (priTable[k] & 0xF00));
      }
    }
  }
}

bool TILE::isTransparent(int x, int y) const {
  if (x < 0 || x >= 8 || y < 0 || y >= 8)
    throw std::runtime_error("Invalid tile pixel: " + std::to_string(x) + "," + std::to_string(y));
  return pix[y * 8 + x] == 0;
}

// Copies the pattern (the pixels are values, so the two tiles never alias).
void TILE::CopyFrom(const TILE& aOther) {
  isOriginal = false;
  pix = aOther.pix;
  packed = aOther.packed;
}


}  // namespace NesCore
