#pragma once
#include "ui/VessaScene.h"

namespace VessaCore {

// The start-up screen ("FirstScene"), loaded by the app itself: it reads the preferences and replaces itself with the play screen resuming the
// quick save ("quicksave.save" in the data folder) when there is one, else with the game list.
class FirstSceneScript : public VessaScene {
 public:
  static constexpr const char* QUICK_SAVE = "quicksave.save";

  void InitScene() override;
  void StartScene() override;
  void UpdateScene() override {}
  void ReloadScene() override {}
  void DestroyScene() override {}
};

}  // namespace VessaCore
