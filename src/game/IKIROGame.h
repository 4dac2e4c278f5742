#pragma once
#include <string>

#include "game/GameDef.h"
#include "game/OPTS.h"
#include "util/base/Bytes.h"

namespace GameCore {

// The machine interface the play screen drives.
class IKIROGame {
 public:
  explicit IKIROGame(OPTS aOps) : frameRate(GameDef::PREFER_FRAME_RATE), _ops(std::move(aOps)) {}
  virtual ~IKIROGame() = default;
  IKIROGame(const IKIROGame&) = delete;
  IKIROGame& operator=(const IKIROGame&) = delete;

  virtual void loadROM(const std::string& /*aRomId*/) {}
  virtual void buttonUp(int /*aControllId*/, int /*aButtonId*/) {}
  virtual void buttonDown(int /*aControllId*/, int /*aButtonId*/) {}
  // The machine snapshot; empty when it could not be made.
  virtual KIROCore::Bytes ToBytes() { return {}; }
  virtual bool FromBytes(const KIROCore::Bytes& /*aData*/) { return false; }
  virtual void frame(bool /*isSkip*/) {}

  // The identifier (file name in the games folder) of the loaded game; empty before one.
  virtual std::string gameId() const { return {}; }
  // The game a machine snapshot belongs to; empty when the bytes are no snapshot.
  virtual std::string snapshotGameId(const KIROCore::Bytes& /*aSnapshot*/) const { return {}; }

  // Battery-backed cartridge RAM ($6000-$7FFF) of a cartridge whose header has the battery
  // bit: the game's own saves, kept beside the cartridge between runs.
  virtual bool hasBatteryRam() const { return false; }
  // Its bytes; empty when the cartridge has none.
  virtual KIROCore::Bytes getBatteryRam() const { return {}; }
  // Lays stored bytes over it before the game runs; false, and nothing changed, when the
  // cartridge has none or the size does not match.
  virtual bool setBatteryRam(const KIROCore::Bytes& /*aData*/) { return false; }

  bool isCrash = false;
  int frameRate;

 protected:
  OPTS _ops;
};

}  // namespace GameCore
