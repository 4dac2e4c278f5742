#pragma once
#include <mutex>
#include <optional>
#include <string>

#include "util/base/Bytes.h"
#include "util/TaskGroup.h"

namespace GameCore {
class IKIROGame;
}

namespace VessaCore {

// The battery-backed cartridge RAM of the game being played, kept in the games folder beside
// the cartridge ("GAME.nes.sram"), so a game's own saves survive as on the real cartridge.
// Read when the game is loaded; written when the play screen pauses, loses focus or closes,
// only when it changed, atomically and on a worker thread (one write at a time, the newest
// bytes last). A file of the wrong size is ignored (the game starts with empty RAM).
class BatteryRamStore {
 public:
  static constexpr const char* EXT = ".sram";

  BatteryRamStore() = default;
  ~BatteryRamStore();
  BatteryRamStore(const BatteryRamStore&) = delete;
  BatteryRamStore& operator=(const BatteryRamStore&) = delete;

  // After a cartridge load (UI thread, console not running): lays the stored bytes of that game
  // over the console's battery RAM. Nothing for a game without it.
  void Load(GameCore::IKIROGame& aGame);
  // After a snapshot was restored: the RAM now comes from the snapshot; it belongs to the
  // snapshot's game and is written at the next Store like any change.
  void Adopt(GameCore::IKIROGame& aGame);
  // Console not running: writes its battery RAM when it differs from what was read or written.
  void Store(GameCore::IKIROGame& aGame);
  // Waits for writes in progress.
  void Flush();

  // The file of a game: the games folder's "GAME.nes.sram".
  static std::string PathOf(const std::string& aGameId);

 private:
  void writeLoop();

  std::string _gameId;
  KIROCore::Bytes _stored;  // what the file holds (or held when read)
  std::mutex _mutex;        // guards _pending and _writing
  std::optional<std::pair<std::string, KIROCore::Bytes>> _pending;
  bool _writing = false;
  KIROCore::TaskGroup _tasks;
};

}  // namespace VessaCore
