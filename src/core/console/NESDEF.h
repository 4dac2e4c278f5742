#pragma once

namespace NesCore {

// Picture dimensions of the console.
struct NESDEF {
  static constexpr int SCREEN_W = 256;
  static constexpr int SCREEN_H = 240;
  static constexpr int SCAN_LENGTH = SCREEN_W * SCREEN_H;
};

}  // namespace NesCore
