/*
 * Puts a cartridge file into the games folder and reports the name it has there, or the reason it
 * was refused. Place checks the name, size and contents in turn, then looks for a file that
 * already serves before it writes a new one. Failures come back in the result's error text with no
 * game name set, and copied is set only after a successful write.
 */
#include "app/GameFileCopy.h"

#include <filesystem>
#include <system_error>

#include "util/SaveUtils.h"

namespace fs = std::filesystem;

namespace Pelinor {

namespace {

constexpr int MAX_NAME_TRIES = 1000;

// The size test comes first and keeps the four index reads in bounds, even for an empty file.
bool isCartridge(const KIROCore::Bytes& aData) {
  return aData.size() >= 16 && aData[0] == 'N' && aData[1] == 'E' && aData[2] == 'S' && aData[3] == 0x1A;
}

}  // namespace

GameFileCopy::Result GameFileCopy::Place(const std::string& aFile, const std::string& aGamesFolder) {
  Result r;
  std::error_code ec;
  const fs::path file(aFile);
  if (!fs::is_regular_file(file, ec)) {
    r.error = aFile + ": no such file";
    return r;
  }
  // The game list shows files ending in ".nes" only; "GAME.NES" becomes "GAME.nes".
  std::string ext = file.extension().string();
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  const std::string stem = file.stem().string();
  if (ext != ".nes" || stem.empty()) {
    r.error = aFile + ": a cartridge file name ends in .nes";
    return r;
  }
  // Tested before loading, so a huge file is never read into memory. A failed size query is
  // refused here too, through ec.
  if (fs::file_size(file, ec) > MAX_CARTRIDGE_BYTES || ec) {
    r.error = aFile + ": too large for a cartridge";
    return r;
  }
  const std::optional<KIROCore::Bytes> data = KIROCore::SaveUtils::LoadFile(aFile);
  if (!data) {
    r.error = aFile + ": cannot be read";
    return r;
  }
  if (!isCartridge(*data)) {
    r.error = aFile + ": Not a valid NES ROM.";
    return r;
  }
  fs::create_directories(aGamesFolder, ec);

  // Already in the games folder under a name the list shows: play it where it is.
  const fs::path folder = fs::weakly_canonical(aGamesFolder, ec);
  // Both paths are resolved before comparing, so a relative path or a link into the folder still
  // matches.
  const fs::path real = fs::weakly_canonical(file, ec);
  if (real.parent_path() == folder && file.extension() == ".nes") {
    r.gameName = real.filename().string();
    return r;
  }

  // Tries GAME.nes, then GAME-2.nes, GAME-3.nes and so on; the limit makes a crowded folder end in
  // an error.
  for (int n = 1; n <= MAX_NAME_TRIES; n++) {
    const std::string name = n == 1 ? stem + ".nes" : stem + "-" + std::to_string(n) + ".nes";
    const std::string path = (fs::path(aGamesFolder) / name).string();
    if (fs::exists(path, ec)) {
      const std::optional<KIROCore::Bytes> there = KIROCore::SaveUtils::LoadFile(path);
      // Equal bytes mean the same game, so adding a file twice returns the first copy's name.
      if (there && *there == *data) {
        r.gameName = name;
        return r;
      }
      continue;  // another game of that name: never overwritten
    }
    if (!KIROCore::SaveUtils::SaveFile(*data, path, false)) {
      r.error = path + ": cannot be written";
      return r;
    }
    r.gameName = name;
    r.copied = true;
    return r;
  }
  r.error = aFile + ": no free name in " + aGamesFolder;
  return r;
}

}  // namespace Pelinor
