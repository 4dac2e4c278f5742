#include "core/video/TILE.h"

#include <stdexcept>
#include <string>

namespace NesCore {

int TILE::ID_COUNTER = 0;

TILE::TILE() : Id(ID_COUNTER++) {}

void TILE::setScanline(int sline, int b1, int b2, bool isUpdated) {
  if (sline < 0 || sline >= 8) throw std::runtime_error("Invalid tile row: " + std::to_string(sline));
  int* row = &pix[sline * 8];
  for (int x = 0; x < 8; x++) {
    const int v = ((b1 >> (7 - x)) & 1) + (((b2 >> (7 - x)) & 1) << 1);
    row[x] = v;
    if (v == 0) opaque[sline] = false;
  }
  if (isUpdated) isOriginal = false;
}

void TILE::render(uint32_t* buffer, int srcx1, int srcy1, int srcx2, int srcy2, int dx, int dy, int palAdd,
                  const int* palette, bool flipHorizontal, bool flipVertical, int pri, uint16_t* priTable) const {
  if (dx < -7 || dx >= 256 || dy < -7 || dy >= 240) return;
  if (dy < 0) srcy1 -= dy;
  if (dx < 0) srcx1 -= dx;
  if (dy + srcy2 >= 240) srcy2 = 240 - dy;
  if (dx + srcx2 >= 256) srcx2 = 256 - dx;
  if (srcx1 < 0) srcx1 = 0;
  if (srcy1 < 0) srcy1 = 0;
  if (srcx2 > 8) srcx2 = 8;
  if (srcy2 > 8) srcy2 = 8;
  for (int i = srcy1; i < srcy2; i++) {
    const int r = flipVertical ? 7 - i : i;
    const int* row = &pix[r * 8];
    int k = (dy + i) * 256 + dx + srcx1;
    for (int j = srcx1; j < srcx2; j++, k++) {
      const int c = row[flipHorizontal ? 7 - j : j];
      if (c == 0) continue;
      if ((priTable[k] & 0xFF) >= pri) {
        buffer[k] = (static_cast<uint32_t>(palette[palAdd + c]) << 8) | 0xFF;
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
  opaque = aOther.opaque;
}


}  // namespace NesCore
