// The app's idle screens, headless: one fixed step (every script of the loaded screens
// stepped, a covered screen included) and one whole drawn frame, on the game list alone and
// on the settings screen over it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "screens/AppScripts.h"
#include "stage/Engine.h"
#include "stage/ScriptRegistry.h"
#include "ui/KIROGame.h"
#include "ui/SettingGameOption.h"
#include "util/base/Clock.h"

namespace {

struct App {
  KIROCore::ManualClock clock;
  Stage::ScriptRegistry registry;
  std::unique_ptr<Stage::Engine> engine;
  std::string data = std::string(PELINOR_BINARY_DIR) + "/bench-ui-data";
  bool ok = false;

  explicit App(bool aSettings) {
    VessaCore::AppScripts::Register(registry);
    Stage::EngineOptions o;
    o.clock = &clock;
    o.scripts = &registry;
    o.audio = false;
    o.dataDir = data;
    o.assetRoots = {std::string(PELINOR_SOURCE_DIR) + "/assets"};
    engine = std::make_unique<Stage::Engine>(o);
    // Start as the app does: the start-up screen opens the game list.
    ok = engine->LoadSceneNow("FirstScene", Stage::LoadMode::Alone);
    Frames(10);
    if (aSettings) {
      VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::SettingGameOption>(), false);
      Frames(10);
    }
    const std::string top = aSettings ? "SettingScene" : "ListGameScene";
    ok = ok && VessaCore::KIROGame::Instance().CurrentOption() && VessaCore::KIROGame::Instance().CurrentOption()->Name() == top &&
         engine->Scenes().Get(top) != nullptr;
  }
  ~App() {
    engine.reset();
    std::filesystem::remove_all(data);
  }
  void Frames(int aCount) {
    for (int i = 0; i < aCount; i++) {
      clock.AdvanceMs(16);
      engine->Frame();
    }
  }
};

void FixedStep(benchmark::State& state, bool aSettings) {
  App app(aSettings);
  if (!app.ok) {
    state.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : state) app.engine->FixedStep();
}

void WholeFrame(benchmark::State& state, bool aSettings) {
  App app(aSettings);
  if (!app.ok) {
    state.SkipWithError("the screen did not open");
    return;
  }
  for (auto _ : state) app.Frames(1);
}

}  // namespace

BENCHMARK_CAPTURE(FixedStep, game_list, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FixedStep, settings_over_game_list, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeFrame, game_list, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeFrame, settings_over_game_list, true)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
