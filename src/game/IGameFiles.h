#pragma once
#include <optional>
#include <string>

#include "util/base/Bytes.h"

namespace GameCore {

// Where a console finds a game's file by its identifier, both when it loads a game and when
// a snapshot names the game to reload. The host hands one to the console; reads may come
// from the console's frame thread, so an implementation must be safe to call from any thread.
class IGameFiles {
 public:
  virtual ~IGameFiles() = default;
  // The whole file, or nothing when there is no such game or it cannot be read.
  virtual std::optional<KIROCore::Bytes> ReadGame(const std::string& aRomId) const = 0;
};

}  // namespace GameCore
