#pragma once
#include <string>

#include "app/GameFileCopy.h"

namespace Pelinor {

// A plain cartridge (GAME.nes) as desktop users hand it over: dropped on the window or named
// on the command line. It is copied into the games folder as `pelinor play --game` copies
// (a different file of that name keeps its name, the new one gets a free one) and gets its
// picture, GAME.nes.png, from a few seconds of play as `pelinor pack` makes covers, so the
// game list shows it like any other game.
class PlainCartridge {
 public:
  // Whether a file name ends in .nes, in any case.
  static bool IsCartridgeName(const std::string& aPath);
  // The game's name in the games folder, or why there is none. A picture already there is
  // kept; a picture that cannot be made only costs the slot its face.
  static GameFileCopy::Result Add(const std::string& aFile);
};

}  // namespace Pelinor
