#pragma once
#include <array>
#include <string_view>

namespace GameCore {

// Screen and timing constants of the machine.
class GameDef {
 public:
  static constexpr int SCREEN_W = 256;
  static constexpr int SCREEN_H = 240;
  static constexpr int SCAN_LENGTH = SCREEN_W * SCREEN_H;
  static constexpr int PREFER_FRAME_RATE = 25;
  // File name endings of game files.
  static constexpr std::array<std::string_view, 1> GAME_EXT = {".nes"};
  // Whether a file name ending (with its dot) is one of GAME_EXT; case-sensitive.
  static constexpr bool IsGameExt(std::string_view aExt) {
    for (auto e : GAME_EXT)
      if (e == aExt) return true;
    return false;
  }
};

}  // namespace GameCore
