#pragma once
#include <optional>
#include <string>
#include <utility>

#include "game/IGameFiles.h"

namespace GameCore {

// Game files in a folder, the identifier being the file name: by default the data folder's
// games folder ("roms", looked up at each read), or a folder given. Identifiers that are not
// plain file names are refused, so no path can lead out of the folder.
class GameFolderFiles final : public IGameFiles {
 public:
  GameFolderFiles() = default;
  explicit GameFolderFiles(std::string aFolder) : _folder(std::move(aFolder)) {}

  std::optional<KIROCore::Bytes> ReadGame(const std::string& aRomId) const override;

 private:
  std::optional<std::string> _folder;
};

}  // namespace GameCore
