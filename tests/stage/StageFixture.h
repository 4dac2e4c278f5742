#pragma once
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "stage/Engine.h"
#include "stage/Node.h"
#include "stage/PointerRouter.h"
#include "stage/ScriptRegistry.h"
#include "util/base/MyLog.h"
#include "util/base/Clock.h"

// A headless engine on a clock the test advances, with the test layouts of tests/stage/assets
// searched before the app's assets, a data folder of its own under the build folder (removed
// afterwards), no sound device, and every log line kept.
class StageFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    dir = std::filesystem::path(PELINOR_BINARY_DIR) / "test-tmp" / (std::string(info->test_suite_name()) + "." + info->name());
    std::filesystem::remove_all(dir);
    PelinorTest::TestFolder::Create(dir);
    KIROCore::MyLog::SetLogFunc([this](const std::string& m) { logs.push_back(m); });
    KIROCore::MyLog::SetErrorFunc([this](const std::string& m) { errors.push_back(m); });
    Stage::EngineOptions o;
    o.headless = true;
    o.audio = false;
    o.clock = &clock;
    o.scripts = &registry;
    o.dataDir = (dir / "data").string();
    o.assetRoots = {std::string(PELINOR_SOURCE_DIR) + "/tests/stage/assets", std::string(PELINOR_SOURCE_DIR) + "/assets"};
    Configure(o);
    engine = std::make_unique<Stage::Engine>(o);
  }
  void TearDown() override {
    engine.reset();
    KIROCore::MyLog::SetLogFunc(nullptr);
    KIROCore::MyLog::SetErrorFunc(nullptr);
    std::filesystem::remove_all(dir);
  }
  // Change the options before the engine is made.
  virtual void Configure(Stage::EngineOptions& /*aOptions*/) {}

  // Advances the clock by aMs in display frames of about 1/60 s, running a frame after each.
  void Step(int aMs) {
    while (aMs > 0) {
      const int d = aMs < 17 ? aMs : 17;
      clock.AdvanceMs(d);
      engine->Frame();
      aMs -= d;
    }
  }
  Stage::Vec2 CenterOf(const Stage::Node& aNode) { return engine->Pointers().ScreenArea(aNode).Center(); }
  void Tap(const Stage::Node& aNode, int aPointer = 0) {
    const Stage::Vec2 c = CenterOf(aNode);
    engine->Pointers().Press(aPointer, c);
    engine->Pointers().Release(aPointer, c);
  }
  bool Load(const std::string& aName, Stage::LoadMode aMode = Stage::LoadMode::Alone) { return engine->LoadSceneNow(aName, aMode); }

  KIROCore::ManualClock clock;
  Stage::ScriptRegistry registry;
  std::unique_ptr<Stage::Engine> engine;
  std::filesystem::path dir;
  std::vector<std::string> logs, errors;
};
