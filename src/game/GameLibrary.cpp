/*
 * Lists, imports, reads and deletes games as plain files, keeping no state between calls. A game's
 * file name is its key: picture and battery file carry that name with an ending appended, so
 * Import and FilesOf agree on the picture's place. Import and Delete check the name before they
 * build a path from it.
 */
#include "game/GameLibrary.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "game/GameDef.h"
#include "game/KIRORom.h"
#include "util/FolderUtils.h"
#include "game/GameSetting.h"
#include "util/IOUtils.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

namespace fs = std::filesystem;
using KIROCore::FolderUtils;
using KIROCore::MyLog;
using KIROCore::SaveUtils;

namespace GameCore {

namespace {

// A leftover mario.nes.import has .import as its last extension, so ListGames passes over it.
constexpr const char* STAGING_EXT = ".import";

}  // namespace

std::vector<std::string> GameLibrary::ListGames() {
  std::vector<std::string> files;
  try {
    files = FolderUtils::GetFiles(GameSetting::GetRomRoot());
  } catch (const std::exception& e) {
    MyLog::error(std::string("games folder not listed: ") + e.what());
    return {};
  }
  std::vector<std::string> games;
  // By the last extension, case and all: mario.nes.png and mario.NES are no games.
  for (const std::string& f : files)
    if (GameDef::IsGameExt(FolderUtils::GetExtension(f))) games.push_back(f);
  // Compares character codes, so B.nes comes before a.nes.
  std::sort(games.begin(), games.end(), [](const std::string& a, const std::string& b) {
    return FolderUtils::GetFileNameInPath(a) < FolderUtils::GetFileNameInPath(b);
  });
  return games;
}

GameLibrary::Result GameLibrary::Import(const KIROCore::Bytes& aData, const std::string& aName) {
  const KIRORom rom(aData);
  // Tested before the name, so an ordinary photo yields NotRomImage whatever it is called.
  if (!rom.IsValid()) return {Outcome::NotRomImage, "", rom.Error()};
  const std::string base = FolderUtils::GetFileNameInPathNoExtension(aName);
  const std::string ext = FolderUtils::GetExtension(aName);
  const std::string game = base + ext;
  if (!GameDef::IsGameExt(ext) || !GameSetting::IsPlainFileName(game))
    return {Outcome::NotNesRom, "", aName + ": not named NAME.nes"};

  const std::string target = GameSetting::GetRomPath(game);
  const std::string picture = target + PICTURE_EXT;
  const std::string staging = target + STAGING_EXT;
  const bool existed = SaveUtils::IsFileExist(target);
  if (!SaveUtils::SaveFile(*rom.RomData(), staging, true)) {
    KIROCore::IOUtils::TryDeleteFile(staging);
    return {Outcome::WriteFailed, game, "cannot write " + staging};
  }
  if (!SaveUtils::SaveFile(*rom.JpgData(), picture, true)) {
    KIROCore::IOUtils::TryDeleteFile(staging);
    return {Outcome::WriteFailed, game, "cannot write " + picture};
  }
  std::error_code ec;
  // Staging file and target differ only by the ending, so the rename stays within one folder and
  // replaces an existing cartridge in one step. With ec given, a failure is reported there instead
  // of thrown, and the cleanup below still runs.
  fs::rename(staging, target, ec);
  if (ec) {
    KIROCore::IOUtils::TryDeleteFile(staging);
    if (!existed) KIROCore::IOUtils::TryDeleteFile(picture);
    return {Outcome::WriteFailed, game, "cannot write " + target + ": " + ec.message()};
  }
  return {Outcome::Added, game, ""};
}

std::optional<KIROCore::Bytes> GameLibrary::ReadPicked(const std::string& aPath, std::string& aWhy) {
  std::error_code ec;
  if (!fs::is_regular_file(aPath, ec)) {
    aWhy = aPath + ": no such file";
    return std::nullopt;
  }
  const auto size = fs::file_size(aPath, ec);
  // A file of exactly 64 << 20 = 67108864 bytes still passes. When the size cannot be found, the
  // load below decides.
  if (!ec && static_cast<long long>(size) > MAX_PICKED_FILE) {
    aWhy = aPath + ": larger than " + std::to_string(MAX_PICKED_FILE >> 20) + " MiB, not read";
    return std::nullopt;
  }
  auto data = SaveUtils::LoadFile(aPath);
  if (!data) aWhy = aPath + ": cannot be read";
  return data;
}

std::vector<std::string> GameLibrary::FilesOf(const std::string& aGame) {
  const std::string cartridge = GameSetting::GetRomPath(aGame);
  // Delete relies on the cartridge being first. For mario.nes the others are mario.nes.png and
  // mario.nes.sram.
  return {cartridge, cartridge + PICTURE_EXT, cartridge + BATTERY_EXT};
}

bool GameLibrary::Delete(const std::string& aGame) {
  // FilesOf checks nothing itself, so the name has to be tested before it is called.
  if (!GameSetting::IsPlainFileName(aGame)) {
    MyLog::error(aGame + ": not a game of the games folder");
    return false;
  }
  const auto files = FilesOf(aGame);
  if (!KIROCore::IOUtils::TryDeleteFile(files[0])) return false;
  // These results are ignored: once the cartridge is gone, the game counts as deleted.
  for (size_t i = 1; i < files.size(); i++) KIROCore::IOUtils::TryDeleteFile(files[i]);
  return true;
}

}  // namespace GameCore
