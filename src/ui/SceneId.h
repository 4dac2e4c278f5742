#pragma once
#include <cstdint>

namespace VessaCore {

// Which screen an option opens.
enum class SceneId : int32_t {
  MAIN_SCENE = 0,      // play screen
  SETTING_SCENE = 1,   // settings
  GAMELIST_SCENE = 2,  // game list
  SAVELOAD_SCENE = 3,  // save slots
  GUIDE_SCENE = 5,     // guide
};

}  // namespace VessaCore
