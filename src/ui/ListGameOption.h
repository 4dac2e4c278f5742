#pragma once
#include "ui/SceneOptionBase.h"

namespace VessaCore {

// Opens the game list.
class ListGameOption : public SceneOptionBase {
 public:
  ListGameOption() : SceneOptionBase(SceneId::GAMELIST_SCENE) {}
};

}  // namespace VessaCore
