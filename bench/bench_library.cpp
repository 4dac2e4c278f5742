// The game library, headless: building the game list's grid of 76 slots (the first start's one
// game and 75 empty slots, and a full library of 76 games with their pictures), and importing a
// ROM image of a 512 KiB cartridge (unpacking and writing alone, and the whole import from the
// picked file to the rebuilt grid).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>
#include <string>

#include "game/GameLibrary.h"
#include "game/KIRORomWriter.h"
#include "screens/AppScripts.h"
#include "screens/ListGameScriptEx.h"
#include "stage/Engine.h"
#include "stage/Node.h"
#include "stage/ScriptRegistry.h"
#include "ui/KIROGame.h"
#include "util/ImageCodec.h"
#include "util/SaveUtils.h"
#include "util/base/Clock.h"

namespace fs = std::filesystem;
using KIROCore::Bytes;

namespace {

// A cartridge of aSize bytes that compresses about as well as real ones (partly repetitive).
Bytes cartridge(size_t aSize) {
  Bytes rom(aSize);
  uint32_t seed = 7;
  for (size_t i = 0; i < aSize; i++) {
    seed = seed * 1664525u + 1013904223u;
    rom[i] = static_cast<uint8_t>(i % 97 < 60 ? i / 7 : seed >> 24);
  }
  rom[0] = 'N', rom[1] = 'E', rom[2] = 'S', rom[3] = 0x1A;
  return rom;
}

// A cover as `pelinor pack` makes them: a 256x240 JPEG.
Bytes cover() {
  std::vector<uint8_t> rgba(256 * 240 * 4);
  for (size_t i = 0; i < rgba.size(); i++) rgba[i] = static_cast<uint8_t>(i * 13 / 7);
  return KIROCore::ImageCodec::EncodeJpeg({256, 240, rgba});
}

struct Library {
  KIROCore::ManualClock clock;
  Stage::ScriptRegistry registry;
  std::unique_ptr<Stage::Engine> engine;
  fs::path folder;
  VessaCore::ListGameScriptEx* list = nullptr;

  // The game list alone over a data folder with aGames games (each with its picture).
  Library(const std::string& aName, int aGames) {
    folder = fs::path(PELINOR_BINARY_DIR) / ("bench-library-" + aName);
    fs::remove_all(folder);
    fs::create_directories(folder / "data" / "roms");
    const Bytes picture = cover();
    for (int i = 0; i < aGames; i++) {
      const std::string game = (folder / "data" / "roms" / ("game" + std::to_string(100 + i) + ".nes")).string();
      KIROCore::SaveUtils::SaveFile(Bytes(16, 1), game, true);
      KIROCore::SaveUtils::SaveFile(picture, game + ".png", true);
    }
    VessaCore::AppScripts::Register(registry);
    Stage::EngineOptions o;
    o.clock = &clock;
    o.scripts = &registry;
    o.audio = false;
    o.dataDir = (folder / "data").string();
    o.galleryDir = (folder / "gallery").string();
    o.assetRoots = {std::string(PELINOR_SOURCE_DIR) + "/assets", std::string(PELINOR_BINARY_DIR) + "/assets"};
    engine = std::make_unique<Stage::Engine>(o);
    engine->Prefs().SetInt(VessaCore::KIROGame::CREATED_DEFAULT_GAME_KEY, 1);
    if (!engine->LoadSceneNow("FirstScene", Stage::LoadMode::Alone)) return;
    Frames(10);
    if (Stage::Node* n = engine->Find("ListGameScript")) list = n->GetComponent<VessaCore::ListGameScriptEx>();
  }
  ~Library() {
    engine.reset();
    fs::remove_all(folder);
  }
  void Frames(int aCount) {
    for (int i = 0; i < aCount; i++) {
      clock.AdvanceMs(16);
      engine->Frame();
    }
  }
  bool Ok() const { return list && engine->Find("Slot75"); }
};

void GameListBuild(benchmark::State& state, int aGames) {
  Library lib("grid-" + std::to_string(aGames), aGames);
  if (!lib.Ok()) {
    state.SkipWithError("the game list did not open");
    return;
  }
  for (auto _ : state) {
    lib.list->LoadItems();
    Stage::Node::FreeDestroyed();  // the old slots, as at the end of a frame
  }
}

// Unpacking a ROM image and writing the game's two files.
void ImportFiles(benchmark::State& state) {
  Library lib("import-files", 0);
  const Bytes image = GameCore::KIRORomWriter::Write(cover(), cartridge(512 * 1024));
  for (auto _ : state) {
    auto r = GameCore::GameLibrary::Import(image, "big.nes");
    if (r.outcome != GameCore::GameLibrary::Outcome::Added) state.SkipWithError("not added");
  }
  state.counters["image_bytes"] = static_cast<double>(image.size());
}

// What a tap on a picked file costs: reading it, unpacking, writing, rebuilding the grid.
void ImportFromGallery(benchmark::State& state) {
  Library lib("import-gallery", 0);
  if (!lib.Ok()) {
    state.SkipWithError("the game list did not open");
    return;
  }
  const std::string picked = (lib.folder / "big.nes.jpg").string();
  KIROCore::SaveUtils::SaveFile(GameCore::KIRORomWriter::Write(cover(), cartridge(512 * 1024)), picked, true);
  for (auto _ : state) {
    lib.list->OnGalleryResult(picked);
    Stage::Node::FreeDestroyed();
  }
  if (lib.list->AllItems().size() != 1) state.SkipWithError("not imported");
}

}  // namespace

BENCHMARK_CAPTURE(GameListBuild, first_start_1_game, 1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(GameListBuild, full_76_games, 76)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ImportFromGallery)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
