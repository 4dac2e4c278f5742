/*
 * Gives values to the screen size, frame rate and game file endings.
 */
#include "game/GameDef.h"

namespace GameCore {

int GameDef::SCREEN_W = 256;
int GameDef::SCREEN_H = 240;
int GameDef::SCAN_LENGTH = 256 * 240;
int GameDef::PREFER_FRAME_RATE = 25;
std::set<std::string> GameDef::GAME_EXT = {".nes"};

}  // namespace GameCore
