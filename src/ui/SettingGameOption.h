#pragma once
#include "ui/SceneOptionBase.h"

namespace VessaCore {

// Opens the settings screen.
class SettingGameOption : public SceneOptionBase {
 public:
  SettingGameOption() : SceneOptionBase(SceneId::SETTING_SCENE) {}
};

}  // namespace VessaCore
