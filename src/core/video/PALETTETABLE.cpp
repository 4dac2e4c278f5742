/*
 * Turns colour numbers 0-63 into 24-bit colours, with one precomputed table per emphasis value.
 * Loading fills curTable and derives the eight variants from it; setEmphasis then copies one
 * variant back over curTable, which getEntry reads.
 */
#include "core/video/PALETTETABLE.h"

#include <stdexcept>
#include <string>

namespace NesCore {

namespace {
// The standard colours, 0xBBGGRR.
constexpr std::array<int, 64> NTSC = {
    0x525252, 0xB40000, 0xA00000, 0xB1003D, 0x740069, 0x00005B, 0x00005F, 0x001840,
    0x002F10, 0x084A08, 0x006700, 0x124200, 0x6D2800, 0x000000, 0x000000, 0x000000,
    0xC4D5E7, 0xFF4000, 0xDC0E22, 0xFF476B, 0xD7009F, 0x680AD7, 0x0019BC, 0x0054B1,
    0x006A5B, 0x008C03, 0x00AB00, 0x2C8800, 0xA47200, 0x000000, 0x000000, 0x000000,
    0xF8F8F8, 0xFFAB3C, 0xFF7981, 0xFF5BC5, 0xFF48F2, 0xDF49FF, 0x476DFF, 0x00B4F7,
    0x00E0FF, 0x00E375, 0x03F42B, 0x78B82E, 0xE5E218, 0x787878, 0x000000, 0x000000,
    0xFFFFFF, 0xFFF2BE, 0xF8B8B8, 0xF8B8D8, 0xFFB6FF, 0xFFC3FF, 0xC7D1FF, 0x9ADAFF,
    0x88EDF8, 0x83FFDD, 0xB8F8B8, 0xF5F8AC, 0xFFFFB0, 0xF8D8F8, 0x000000, 0x000000,
};
}  // namespace

PALETTETABLE::PALETTETABLE() {}

void PALETTETABLE::loadNTSCPalette() {
  // makeTables reads curTable, so the undimmed colours must be in place first; run while a dimmed
  // variant is selected, it would dim them again.
  curTable = NTSC;
  makeTables();
  setEmphasis(0);
}

// Each emphasis bit dims the two colour channels it does not emphasise to 75 %.
void PALETTETABLE::makeTables() {
  for (int e = 0; e < 8; e++) {
    // With e = 1 the middle byte stays and the other two dim. Bits that share a channel dim it
    // only once: 0x52 (82) becomes 61.
    const int fL = (e & 1) || (e & 4) ? 75 : 100;
    const int fM = (e & 2) || (e & 4) ? 75 : 100;
    const int fH = (e & 1) || (e & 2) ? 75 : 100;
    for (int i = 0; i < 64; i++) {
      const int v = curTable[i];
      const int l = fL * (v & 0xFF) / 100;
      const int m = fM * ((v >> 8) & 0xFF) / 100;
      const int h = fH * ((v >> 16) & 0xFF) / 100;
      emphTable[e][i] = l | (m << 8) | (h << 16);
    }
  }
}

void PALETTETABLE::setEmphasis(int emph) {
  // A repeat costs no copy; the initial -1 lets the first setEmphasis(0) through.
  if (emph == currentEmph) return;
  if (emph < 0 || emph >= 8) throw std::runtime_error("Invalid colour emphasis: " + std::to_string(emph));
  currentEmph = emph;
  curTable = emphTable[emph];
}

int PALETTETABLE::getEntry(int yiq) const {
  if (yiq < 0 || yiq >= 64) throw std::runtime_error("Invalid colour number: " + std::to_string(yiq));
  return curTable[yiq];
}

}  // namespace NesCore
