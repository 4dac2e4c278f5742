#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "game/OPTS.h"

namespace NesCore {

// The two host callbacks the components use: the finished picture and status texts.
class UI {
 public:
  explicit UI(const GameCore::OPTS& aOpts) : writeFrame(aOpts.onFrame), updateStatus(aOpts.onStatusUpdate) {}

  std::function<void(const uint32_t*)> writeFrame;
  std::function<void(const std::string&)> updateStatus;
};

}  // namespace NesCore
