#pragma once
#include <cstdint>
#include <functional>
#include <string>

namespace GameCore {

// The console's three callbacks to its host; all empty after construction.
struct OPTS {
  // The finished 256x240 picture (61440 values), once per frame; copy before returning.
  std::function<void(const uint32_t* aFrame)> onFrame;
  // One stereo sample pair, 44100 per emulated second.
  std::function<void(double aLeft, double aRight)> onAudioSample;
  std::function<void(const std::string& aStatus)> onStatusUpdate;
};

}  // namespace GameCore
