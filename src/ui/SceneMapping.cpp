/*
 * Translates a screen id into the layout name the engine loads, using the game list as fallback.
 */
#include "ui/SceneMapping.h"

namespace VessaCore {

std::string SceneMapping::SceneId2SceneName(SceneId aId) {
  switch (aId) {
    case SceneId::MAIN_SCENE: return GAME_SCENE;
    case SceneId::SETTING_SCENE: return SETTING_SCENE;
    case SceneId::GAMELIST_SCENE: return LIST_GAME_SCENE;
    case SceneId::SAVELOAD_SCENE: return SAVE_LOAD_SCENE;
    case SceneId::GUIDE_SCENE: return GUIDE_SCENE;
  }
  // Reached by a value outside the enumerators, such as 4.
  return LIST_GAME_SCENE;
}

}  // namespace VessaCore
