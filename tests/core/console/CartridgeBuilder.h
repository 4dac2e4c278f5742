#pragma once
// Builds small iNES images in memory for tests.
#include <cstdint>
#include <cstring>
#include <vector>

#include "util/base/Bytes.h"

namespace PelinorTest {

struct CartridgeBuilder {
  int prgBanks = 1;  // 16 KB each
  int chrBanks = 1;  // 8 KB each
  int mapper = 0;
  uint8_t flags6 = 0;  // low nibble: mirroring, battery, trainer, four-screen
  std::vector<uint8_t> prg;  // program bytes from $8000 (or the first bank)
  int resetVector = 0x8000;
  int nmiVector = 0x8000;
  int irqVector = 0x8000;

  KIROCore::Bytes build() const {
    KIROCore::Bytes out(16 + 16384 * prgBanks + 8192 * chrBanks, 0);
    const uint8_t h[16] = {'N', 'E', 'S', 0x1A, uint8_t(prgBanks), uint8_t(chrBanks),
                           uint8_t((flags6 & 0x0F) | ((mapper & 0x0F) << 4)), uint8_t(mapper & 0xF0)};
    std::memcpy(out.data(), h, 16);
    if (prgBanks > 0) {
      if (!prg.empty()) std::memcpy(&out[16], prg.data(), prg.size() < 16384u * prgBanks ? prg.size() : 16384u * prgBanks);
      // The vectors sit at the end of the last bank.
      const size_t v = 16 + 16384 * prgBanks - 6;
      const int vec[3] = {nmiVector, resetVector, irqVector};
      for (int i = 0; i < 3; i++) {
        out[v + 2 * i] = vec[i] & 0xFF;
        out[v + 2 * i + 1] = (vec[i] >> 8) & 0xFF;
      }
    }
    for (int i = 0; i < 8192 * chrBanks; i++) out[16 + 16384 * prgBanks + i] = static_cast<uint8_t>(i * 13 + 5);
    return out;
  }
};

}  // namespace PelinorTest
