#pragma once
#include "stage/StageFixture.h"

// The stage fixture with the screens' own test layouts (tests/screens/assets) searched first.
class ScreensFixture : public StageFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    aOptions.assetRoots.insert(aOptions.assetRoots.begin(), std::string(PELINOR_SOURCE_DIR) + "/tests/screens/assets");
  }
};
