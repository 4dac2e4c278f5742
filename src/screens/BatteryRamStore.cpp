/*
 * Keeps battery RAM and its file in step by comparing contents. Load and Adopt fix which game the
 * RAM belongs to, and Store queues a write when the bytes differ from _stored. The queue is a
 * single slot, _pending, emptied by one writeLoop at a time, so newer bytes replace those still
 * waiting.
 */
#include "screens/BatteryRamStore.h"

#include "game/IKIROGame.h"
#include "game/GameSetting.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

namespace VessaCore {

// The worker uses this object's members, so it has to finish before they go.
BatteryRamStore::~BatteryRamStore() { Flush(); }

std::string BatteryRamStore::PathOf(const std::string& aGameId) {
  return GameCore::GameSetting::GetRomPath(aGameId + EXT);
}

void BatteryRamStore::Load(GameCore::IKIROGame& aGame) {
  Flush();  // a write of this game's file may still be under way
  _gameId = aGame.gameId();
  _stored.clear();
  if (!aGame.hasBatteryRam() || !GameCore::GameSetting::IsPlainFileName(_gameId)) return;
  const std::string path = PathOf(_gameId);
  if (!KIROCore::SaveUtils::IsFileExist(path)) {
    _stored = aGame.getBatteryRam();  // the power-on contents need no file
    return;
  }
  const std::optional<KIROCore::Bytes> data = KIROCore::SaveUtils::LoadFile(path);
  if (data && aGame.setBatteryRam(*data)) {
    _stored = *data;
    KIROCore::MyLog::log("Battery RAM read: " + path);
  } else {
    KIROCore::MyLog::error("Battery RAM ignored (not " + std::to_string(aGame.getBatteryRam().size()) + " bytes): " + path);
  }
}

void BatteryRamStore::Adopt(GameCore::IKIROGame& aGame) {
  _gameId = aGame.gameId();
  _stored.clear();  // whatever the snapshot brought is written at the next Store
}

void BatteryRamStore::Store(GameCore::IKIROGame& aGame) {
  // The identifiers must agree, or one game's RAM would land in another game's file.
  if (_gameId.empty() || _gameId != aGame.gameId() || !aGame.hasBatteryRam()) return;
  if (!GameCore::GameSetting::IsPlainFileName(_gameId)) return;
  KIROCore::Bytes now = aGame.getBatteryRam();
  if (now.empty() || now == _stored) return;
  _stored = now;
  std::lock_guard lock(_mutex);
  _pending = std::make_pair(PathOf(_gameId), std::move(now));
  if (_writing) return;  // the running write loop takes the newest bytes next
  _writing = true;
  _tasks.Run([this] { writeLoop(); });
}

void BatteryRamStore::writeLoop() {
  for (;;) {
    std::pair<std::string, KIROCore::Bytes> job;
    {
      std::lock_guard lock(_mutex);
      if (!_pending) {
        // Cleared under the same lock that found the slot empty, so a Store either leaves its
        // bytes for this loop or starts a new one.
        _writing = false;
        return;
      }
      // Moved out so that the file is written without holding the lock, and Store need not wait
      // for the disk.
      job = std::move(*_pending);
      _pending.reset();
    }
    if (!KIROCore::SaveUtils::SaveFile(job.second, job.first, true))
      KIROCore::MyLog::error("Battery RAM not written: " + job.first);
  }
}

void BatteryRamStore::Flush() { _tasks.JoinAll(); }

}  // namespace VessaCore
