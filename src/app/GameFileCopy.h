#pragma once
#include <optional>
#include <string>

namespace Pelinor {

// `pelinor play --game FILE.nes`: the play screen plays games of the games folder only, so a
// cartridge from elsewhere is copied there first. A file of the same name already there is
// used when it holds the same bytes, and never overwritten when it does not: the copy takes
// the first free name of NAME-2.nes, NAME-3.nes, ... (or the one that holds these bytes).
class GameFileCopy {
 public:
  // Cartridges above this size are refused (no mapper addresses more).
  static constexpr size_t MAX_CARTRIDGE_BYTES = 4u << 20;

  struct Result {
    std::optional<std::string> gameName;  // the file name inside the games folder
    bool copied = false;                  // a new file was written
    std::string error;                    // why there is no game name
  };

  // aFile: the cartridge given on the command line; aGamesFolder: the games folder ("roms").
  static Result Place(const std::string& aFile, const std::string& aGamesFolder);
};

}  // namespace Pelinor
