#pragma once
#include <string>

#include "ui/SceneId.h"

namespace VessaCore {

// The layout each screen id loads.
class SceneMapping {
 public:
  static constexpr const char* GAME_SCENE = "GameScene";
  static constexpr const char* SETTING_SCENE = "SettingScene";
  static constexpr const char* LIST_GAME_SCENE = "ListGameScene";
  static constexpr const char* SAVE_LOAD_SCENE = "SaveLoadScene";
  static constexpr const char* GUIDE_SCENE = "GuideScene";

  // "ListGameScene" for an id without a screen of its own.
  static std::string SceneId2SceneName(SceneId aId);
};

}  // namespace VessaCore
