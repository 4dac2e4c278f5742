/*
 * Starts the app from its options and runs it until the engine stops. Run goes through a fixed
 * order: parse the script, fill in the engine options, register the screens, build the engine,
 * then open either a given game or the start-up scene. Statistics and the script runner are
 * attached as engine hooks before the main loop begins, and the loop's return value becomes the
 * exit status. Hooks capture the engine and local objects by reference or pointer, so those must
 * live until the loop returns.
 */
#include "app/PlayCommand.h"

#include <cstdlib>
#include <memory>
#include <stdexcept>

#include "app/AppScreens.h"
#include "app/PlainCartridge.h"
#include "app/GameFileCopy.h"
#include "app/PlayScript.h"
#include "app/PlayScriptRunner.h"
#include "stage/Engine.h"
#include "stage/ScriptRegistry.h"
#include "util/base/MyLog.h"
#include "util/base/Clock.h"

namespace Pelinor {

namespace {
constexpr int EXIT_USAGE = 64;
}

bool PlayCommand::HasDisplay() {
  const char* x = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  return (x && *x) || (w && *w);
}

int PlayCommand::Run(const PlayOptions& aOptions, int64_t aStartTicks, FILE* aOut, FILE* aErr) {
  std::optional<PlayScript> script;
  // Parsed before anything else, so a malformed script ends the command before a window, a log
  // sink or a copied game exists.
  if (aOptions.script) {
    try {
      script = PlayScript::Load(*aOptions.script);
    } catch (const std::invalid_argument& e) {
      std::fprintf(aErr, "pelinor: %s: %s\n", aOptions.script->c_str(), e.what());
      return EXIT_USAGE;
    }
  }
  if (aOptions.log) {
    KIROCore::MyLog::SetLogFunc([aErr](const std::string& m) { std::fprintf(aErr, "%s\n", m.c_str()); });
    KIROCore::MyLog::SetErrorFunc([aErr](const std::string& m) { std::fprintf(aErr, "error: %s\n", m.c_str()); });
  }

  Stage::EngineOptions o;
  o.headless = aOptions.headless;
  // A missing display is not an error: the run goes on headless after a notice.
  if (!o.headless && !HasDisplay()) {
    std::fprintf(aErr, "pelinor: no display ($DISPLAY and $WAYLAND_DISPLAY are empty): running headless\n");
    o.headless = true;
  }
  o.canvasSize = {static_cast<float>(aOptions.canvasWidth), static_cast<float>(aOptions.canvasHeight)};
  // Without an explicit size the window is half the canvas, so the default 1080 x 1920 canvas
  // opens at 540 x 960.
  o.windowWidth = aOptions.windowWidth > 0 ? aOptions.windowWidth : aOptions.canvasWidth / 2;
  o.windowHeight = aOptions.windowHeight > 0 ? aOptions.windowHeight : aOptions.canvasHeight / 2;
  if (aOptions.gallery) o.galleryDir = *aOptions.gallery;
  // The option wins over the environment, and an empty variable is ignored, which leaves the
  // engine's own default in place.
  if (aOptions.dataDir) o.dataDir = *aOptions.dataDir;
  else if (const char* env = std::getenv("PELINOR_DATA"); env && *env) o.dataDir = env;
  AppScreens::Register(Stage::ScriptRegistry::Global());

  Stage::Engine engine(o);
  if (!engine.Ok()) {
    std::fprintf(aErr, "pelinor: no picture could be set up\n");
    return 1;
  }
  AppScreens::Attach(engine);
  const std::string startup = AppScreens::StartupScene();
  if (aOptions.game) {
    // The play screen plays games of the games folder only; there the game list shows it with
    // a picture of its own.
    const GameFileCopy::Result placed = PlainCartridge::Add(*aOptions.game);
    if (!placed.gameName) {
      std::fprintf(aErr, "pelinor: %s\n", placed.error.c_str());
      return 1;
    }
    if (placed.copied)
      std::fprintf(aErr, "pelinor: %s copied into the games folder as %s\n", aOptions.game->c_str(), placed.gameName->c_str());
    AppScreens::OpenGame(*placed.gameName);
  } else {
    // The start-up scene is loaded only when no game was named; a named game is opened in its
    // stead.
    if (!engine.LoadSceneNow(startup, Stage::LoadMode::Alone)) {
      std::fprintf(aErr, "pelinor: the start-up scene %s could not be opened (run with --log for details)\n", startup.c_str());
      return 1;
    }
  }
  if (aOptions.stats) {
    // Start-up ends when the first screen the start-up scene opens (the game list) has been
    // drawn; the start-up scene replaces itself at once.
    auto printed = std::make_shared<bool>(false);
    // The flag is shared because the hook outlives this block, and copies of the hook must see the
    // same value for the line to come out once.
    engine.AddDrawnHook([&engine, aOut, aStartTicks, startup, printed] {
      if (*printed || engine.Scenes().Count() == 0 || engine.Scenes().Get(startup)) return;
      *printed = true;
      // The start ticks come from the system clock, so the same clock is read here; another one
      // would give a meaningless difference.
      const int64_t ms = (KIROCore::Clock::System().NowTicks() - aStartTicks) / KIROCore::Clock::TICKS_PER_MS;
      std::fprintf(aOut, "startup: %lld ms\n", static_cast<long long>(ms));
      std::fflush(aOut);
    });
    // The line of whoever provides statistics (the play screen), which gives one each second
    // from the moment its game first runs.
    engine.AddFrameHook([&engine, aOut] {
      // Read anew each frame, since the source may be unset while no screen provides one; an unset
      // line means there is nothing to print this time.
      if (auto& source = engine.StatsSource()) {
        if (auto line = source()) {
          std::fprintf(aOut, "%s\n", line->c_str());
          std::fflush(aOut);
        }
      }
    });
  }
  // Declared at this level because its frame hook holds a plain pointer to it, which must stay
  // valid throughout the engine's loop.
  std::unique_ptr<PlayScriptRunner> runner;
  if (script) {
    runner = std::make_unique<PlayScriptRunner>(engine, std::move(*script), aErr, [](const std::string& k, int v) {
      AppScreens::SetPreference(k, v);
    });
    runner->Attach();
  }
  const int code = engine.Run();
  std::fflush(aOut);
  return code;
}

}  // namespace Pelinor
