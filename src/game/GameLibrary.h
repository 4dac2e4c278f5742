#pragma once
#include <optional>
#include <string>
#include <vector>

#include "util/base/Bytes.h"

namespace GameCore {

// The games folder as the game list sees it: which files are games, importing a ROM image
// under a game name, and deleting a game with the files that belong to it.
class GameLibrary {
 public:
  // A picked file larger than this is refused before it is read: a ROM image holds a
  // cartridge of at most KIRORom::MAX_ROM_SIZE behind its cover.
  static constexpr long long MAX_PICKED_FILE = 64ll << 20;
  // The battery-backed cartridge RAM the play screen keeps beside a game.
  static constexpr const char* BATTERY_EXT = ".sram";
  static constexpr const char* PICTURE_EXT = ".png";

  enum class Outcome {
    Added,        // both files written
    NotRomImage,  // the data is no ROM image (an ordinary photo): nothing to say
    NotNesRom,    // a ROM image whose name is not NAME.nes
    WriteFailed,  // a file could not be written; nothing of the import is left behind
  };
  struct Result {
    Outcome outcome = Outcome::NotRomImage;
    std::string game;  // "mario.nes" once the name was accepted
    std::string why;   // for the log when not added
  };

  // Full paths of the games (files whose names end in one of GameDef::GAME_EXT, case
  // matters), in name order; empty (logged) when the folder cannot be listed.
  static std::vector<std::string> ListGames();

  // Unpacks the ROM image aData and stores it as the game aName ("mario.nes": its last
  // extension has to be one of GameDef::GAME_EXT): the cartridge as roms/mario.nes and the
  // image's picture, unchanged, as roms/mario.nes.png, replacing a game of that name. The
  // cartridge is written to a staging file first and renamed into place after the picture,
  // so a failed write leaves the games folder as it was. Throws std::invalid_argument for
  // data too short to be a ROM image (as KIRORom does).
  static Result Import(const KIROCore::Bytes& aData, const std::string& aName);

  // The whole of a picked file; nothing when it is missing, unreadable ("ex002: " logged)
  // or larger than MAX_PICKED_FILE (not read at all). aWhy says which.
  static std::optional<KIROCore::Bytes> ReadPicked(const std::string& aPath, std::string& aWhy);

  // The files of the game aGame ("2048.nes") in the games folder: the cartridge first, then
  // its picture and its battery RAM.
  static std::vector<std::string> FilesOf(const std::string& aGame);
  // Deletes the cartridge, then its picture and battery RAM. False, with nothing deleted,
  // when the cartridge cannot be deleted (the game stays); the others are only logged.
  static bool Delete(const std::string& aGame);
};

}  // namespace GameCore
