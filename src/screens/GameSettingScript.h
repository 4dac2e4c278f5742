#pragma once
#include "ui/VessaScene.h"

namespace VessaCore {

// The settings screen ("SettingScene"), opened on top of the game list or the play screen:
// the sound switch (the "sound" preference, written at once), a mode switch that is not there
// yet, and links to the guide screen and the privacy page.
class GameSettingScript : public VessaScene {
 public:
  static constexpr const char* WORKING_ON_IT = "I am working on it!";

  void InitScene() override;
  void StartScene() override {}
  void UpdateScene() override {}
  void ReloadScene() override {}
  void DestroyScene() override {}
};

}  // namespace VessaCore
