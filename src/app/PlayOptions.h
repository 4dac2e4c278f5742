#pragma once
#include <optional>
#include <string>

namespace Pelinor {

// What `pelinor play` was asked to do.
struct PlayOptions {
  std::optional<std::string> dataDir;
  std::optional<std::string> gallery;  // the folder the gallery picker offers (game library)
  int windowWidth = 0, windowHeight = 0;   // 0: from the canvas (half its size)
  int canvasWidth = 1080, canvasHeight = 1920;
  bool headless = false;
  std::optional<std::string> script;
  // A cartridge to play at once (copied into the games folder first when it is elsewhere).
  std::optional<std::string> game;
  bool stats = false;
  bool log = false;
};

}  // namespace Pelinor
