// The engine layer on idle scenes, headless: one fixed step (every script of the shown scenes
// stepped) and one whole frame (events, steps, drawing into the off-screen picture).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "stage/Engine.h"
#include "stage/ScriptRegistry.h"
#include "util/base/Clock.h"

namespace {

// Registered below under the script names Echo and Recorder. It adds no behaviour of its own, so
// the timings show what the engine spends on stepping scripts.
struct Idle : Stage::Script {};

struct Setup {
  KIROCore::ManualClock clock;
  Stage::ScriptRegistry registry;
  std::unique_ptr<Stage::Engine> engine;
  explicit Setup(const std::string& aScene) {
    registry.Register<Idle>("Echo");
    registry.Register<Idle>("Recorder");
    Stage::EngineOptions o;
    o.clock = &clock;
    o.scripts = &registry;
    o.audio = false;
    o.dataDir = std::string(PELINOR_BINARY_DIR) + "/bench-data";
    o.assetRoots = {std::string(PELINOR_SOURCE_DIR) + "/tests/stage/assets", std::string(PELINOR_SOURCE_DIR) + "/assets"};
    engine = std::make_unique<Stage::Engine>(o);
    // The result is kept rather than thrown, and the benchmarks test it before they time anything.
    ok = engine->LoadSceneNow(aScene, Stage::LoadMode::Alone);
    // One frame is drawn before timing starts, so work done only on the first frame stays out of
    // the results.
    engine->Frame();
  }
  ~Setup() {
    // The engine goes before the folder it was given as its data folder, and before the clock and
    // registry it points to.
    engine.reset();
    std::filesystem::remove_all(std::string(PELINOR_BINARY_DIR) + "/bench-data");
  }
  bool ok = false;
};

void FixedStep(benchmark::State& state, const char* aScene) {
  Setup s(aScene);
  if (!s.ok) {
    state.SkipWithError("scene did not load");
    return;
  }
  // The step is called directly, without Frame, so the clock need not move and no drawing is
  // timed.
  for (auto _ : state) s.engine->FixedStep();
}

void WholeFrame(benchmark::State& state, const char* aScene) {
  Setup s(aScene);
  if (!s.ok) {
    state.SkipWithError("scene did not load");
    return;
  }
  for (auto _ : state) {
    // Frame takes its time from this clock, so it has to be moved on by hand; 16 ms is about one
    // frame at 60 per second.
    s.clock.AdvanceMs(16);
    s.engine->Frame();
  }
}

}  // namespace

BENCHMARK_CAPTURE(FixedStep, start_up, "FirstScene")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(FixedStep, runner_scene, "RunnerScene")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeFrame, start_up, "FirstScene")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(WholeFrame, runner_scene, "RunnerScene")->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
