#pragma once
#include "ui/SceneOptionBase.h"

namespace VessaCore {

// Opens the guide screen.
class GuideSceneOption : public SceneOptionBase {
 public:
  GuideSceneOption() : SceneOptionBase(SceneId::GUIDE_SCENE) {}
};

}  // namespace VessaCore
