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

  bool isCrash = false;
  int frameRate;

 protected:
  OPTS _ops;
};

}  // namespace GameCore
