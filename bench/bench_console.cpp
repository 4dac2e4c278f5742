// Frames per second of the whole console, headless, with every frame delivered to a
// callback that copies it and every sample pair handed over.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console/NES.h"
#include "game/GameFolderFiles.h"

namespace {

// The path is split in two: the parent folder becomes the games folder handed to the console, and
// the file name is what loadROM asks it for. Each early return reports through SkipWithError, so a
// failed setup gives no timing.
void runFrames(benchmark::State& state, const std::string& path, bool sound) {
  if (!std::filesystem::exists(path)) {
    state.SkipWithError(("cartridge not found: " + path).c_str());
    return;
  }
  const std::filesystem::path p(path);
  std::vector<uint32_t> copy(256 * 240);
  double sink = 0;
  GameCore::OPTS opts;
  opts.onFrame = [&copy](const uint32_t* f) { std::memcpy(copy.data(), f, copy.size() * sizeof(uint32_t)); };
  // Without sound the callback stays unset, so the two runs of a benchmark differ by the cost of
  // handing samples over.
  if (sound) opts.onAudioSample = [&sink](double l, double r) { sink += l - r; };
  NesCore::NES nes(opts, std::make_shared<GameCore::GameFolderFiles>(p.parent_path().string()));
  nes.loadROM(p.filename().string());
  if (nes.isCrash) {
    state.SkipWithError("cartridge did not load");
    return;
  }
  for (int i = 0; i < 120; i++) nes.frame(false);  // past the start-up screens
  for (auto _ : state) {
    nes.frame(false);
    // Nothing else reads the copied picture, so this keeps the compiler from treating the copy as
    // dead work.
    benchmark::DoNotOptimize(copy.data());
  }
  benchmark::DoNotOptimize(sink);
  // kIsRate divides by the elapsed time; one iteration is one console frame, so 600 iterations in
  // 2 seconds show as 300.
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

}  // namespace

static void BM_Spritecans(benchmark::State& s) {
  runFrames(s, std::string(PELINOR_TEST_ROMS) + "/ppu/spritecans.nes", s.range(0) != 0);
}
static void BM_Mmc3Scroll(benchmark::State& s) {
  runFrames(s, std::string(PELINOR_ASM_DIR) + "/mmc3_scroll.nes", s.range(0) != 0);
}
BENCHMARK(BM_Spritecans)->ArgName("sound")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Mmc3Scroll)->ArgName("sound")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
