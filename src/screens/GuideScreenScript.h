#pragma once
#include "ui/VessaScene.h"

namespace VessaCore {

// The guide screen ("GuideScene"): how games get into the library, with the address of the
// ROM-image page to copy or open and the tutorial video.
class GuideScreenScript : public VessaScene {
 public:
  void InitScene() override;
  void StartScene() override {}
  void UpdateScene() override {}
  void ReloadScene() override {}
  void DestroyScene() override {}
};

}  // namespace VessaCore
