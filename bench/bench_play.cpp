// The play screen, headless: one whole display frame (events, fixed steps, the newest console
// picture uploaded, drawing into the off-screen picture) while our default game 2048 runs on
// the frame thread. The console's own frames are in bench_console.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "core/console/NES.h"
#include "game/GameFactory.h"
#include "screens/AppScripts.h"
#include "screens/GameScreenScript.h"
#include "stage/Engine.h"
#include "stage/Node.h"
#include "stage/ScriptRegistry.h"
#include "ui/KIROGame.h"
#include "ui/MainSceneOption.h"
#include "util/base/Clock.h"

namespace {

// The engine is given raw pointers to the clock and the registry, so both must outlive it. The
// destructor resets the engine first, which also ends its use of the data folder before that is
// deleted.
struct Play {
  KIROCore::ManualClock clock;
  Stage::ScriptRegistry registry;
  std::unique_ptr<Stage::Engine> engine;
  std::string data = std::string(PELINOR_BINARY_DIR) + "/bench-play-data";
  bool ok = false;

  Play() {
    // The maker has to be in place before GoTo opens the play screen, because the game is created
    // through the factory.
    GameCore::GameFactory::SetMaker([](GameCore::OPTS o) { return std::make_unique<NesCore::NES>(std::move(o)); });
    VessaCore::AppScripts::Register(registry);
    std::filesystem::create_directories(data + "/roms");
    std::error_code ec;
    std::filesystem::copy_file(std::string(PELINOR_BINARY_DIR) + "/assets/2048.nes", data + "/roms/2048.nes",
                               std::filesystem::copy_options::overwrite_existing, ec);
    // A failed copy leaves the engine null and ok false; the caller must test ok before it calls
    // Frames.
    if (ec) return;
    Stage::EngineOptions o;
    o.clock = &clock;
    o.scripts = &registry;
    o.audio = false;
    o.dataDir = data;
    o.assetRoots = {std::string(PELINOR_SOURCE_DIR) + "/assets"};
    engine = std::make_unique<Stage::Engine>(o);
    VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::MainSceneOption>("2048.nes"), true);
    // 30 frames of 16 ms give the scene 480 ms of app time to open and start the game.
    Frames(30);
    Stage::Node* n = engine->Find("GameScript");
    auto* screen = n ? n->GetComponent<VessaCore::GameScreenScript>() : nullptr;
    // Finding the screen is not enough: at least one console frame must have run, or the benchmark
    // would time a screen without a game.
    ok = screen && screen->FramesRun() > 0;
  }
  ~Play() {
    engine.reset();
    std::filesystem::remove_all(data);
  }
  void Frames(int aCount) {
    for (int i = 0; i < aCount; i++) {
      // The clock moves only here, so each frame sees 16 ms however long it really took.
      clock.AdvanceMs(16);
      engine->Frame();
    }
  }
};

void WholeFrame(benchmark::State& state) {
  Play play;
  if (!play.ok) {
    state.SkipWithError("the play screen did not run 2048 (is build/assets/2048.nes there?)");
    return;
  }
  for (auto _ : state) play.Frames(1);
}

}  // namespace

BENCHMARK(WholeFrame)->Name("WholeFrame/play_screen")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
