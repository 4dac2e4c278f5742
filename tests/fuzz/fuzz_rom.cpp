// Runs a few frames of any cartridge image that loads, with button presses derived from the
// input. The console is built once; each input is loaded into it (a load that fails leaves
// it as it was). No memory error may come before the host would mark the machine crashed.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/console/NES.h"

namespace {
NesCore::NES* g_nes;
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  GameCore::OPTS opts;
  opts.onFrame = [](const uint32_t*) {};
  opts.onAudioSample = [](double, double) {};
  g_nes = new NesCore::NES(opts);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NesCore::NES& nes = *g_nes;
  try {
    nes.loadROMData(KIROCore::Bytes(data, data + size));
  } catch (const std::exception&) {
    return 0;
  }
  uint32_t seed = 2166136261u;
  for (size_t i = 0; i < size && i < 64; i++) seed = (seed ^ data[i]) * 16777619u;
  for (int f = 0; f < 4 && !nes.isCrash; f++) {
    seed = seed * 1103515245u + 12345u;
    const int buttons = static_cast<int>(seed >> 16) & 0xFF;
    for (int b = 0; b < 8; b++) {
      if (buttons & (1 << b))
        nes.controllers[0].buttonDown(b);
      else
        nes.controllers[0].buttonUp(b);
    }
    try {
      nes.frame(false);
    } catch (const std::exception&) {
      break;  // the host marks the machine crashed; no memory error may come before
    }
  }
  return 0;
}
