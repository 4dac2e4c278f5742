/*
 * Brings a loose cartridge into the games folder and sees that a picture lies beside it. Add
 * leaves the copying and naming to GameFileCopy, then makes the picture from the copied file
 * unless one exists.
 */
#include "app/PlainCartridge.h"

#include <cctype>
#include <exception>
#include <filesystem>

#include "app/RomImageTool.h"
#include "game/GameSetting.h"
#include "util/SaveUtils.h"
#include "util/base/MyLog.h"

using KIROCore::MyLog;

namespace Pelinor {

bool PlainCartridge::IsCartridgeName(const std::string& aPath) {
  std::string ext = std::filesystem::path(aPath).extension().string();
  // The cast keeps bytes above 127 from reaching tolower as negative values, which is undefined.
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return ext == ".nes";
}

GameFileCopy::Result PlainCartridge::Add(const std::string& aFile) {
  GameFileCopy::Result r = GameFileCopy::Place(aFile, GameCore::GameSetting::GetRomRoot());
  if (!r.gameName) return r;
  const std::string cartridge = GameCore::GameSetting::GetRomPath(*r.gameName);
  const std::string picture = cartridge + ".png";
  if (KIROCore::SaveUtils::IsFileExist(picture)) return r;
  try {
    const auto rom = KIROCore::SaveUtils::LoadFile(cartridge);
    if (!rom) throw std::runtime_error("cannot read " + cartridge);
    if (!KIROCore::SaveUtils::SaveFile(RomImageTool::CoverFromPlay(*rom, nullptr), picture, true))
      throw std::runtime_error("cannot write " + picture);
  } catch (const std::exception& e) {
    // Only logged: the game is in place by now, so the result still carries its name.
    MyLog::error("no picture for " + *r.gameName + ": " + e.what());
  }
  return r;
}

}  // namespace Pelinor
