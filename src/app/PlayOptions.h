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
  bool stats = false;
  bool log = false;
};

}  // namespace Pelinor
