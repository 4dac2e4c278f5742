/*
 * Reads a game by its identifier, which is checked before a path is built, so a refused one reads
 * nothing.
 */
#include "game/GameFolderFiles.h"

#include "game/GameSetting.h"
#include "util/SaveUtils.h"

namespace GameCore {

std::optional<KIROCore::Bytes> GameFolderFiles::ReadGame(const std::string& aRomId) const {
  if (!GameSetting::IsPlainFileName(aRomId)) return std::nullopt;
  return KIROCore::SaveUtils::LoadFile(_folder ? *_folder + "/" + aRomId : GameSetting::GetRomPath(aRomId));
}

}  // namespace GameCore
