#pragma once
#include <set>
#include <string>

namespace GameCore {

// Screen and timing constants of the machine.
class GameDef {
 public:
  static int SCREEN_W;
  static int SCREEN_H;
  static int SCAN_LENGTH;
  static int PREFER_FRAME_RATE;
  static std::set<std::string> GAME_EXT;
};

}  // namespace GameCore
