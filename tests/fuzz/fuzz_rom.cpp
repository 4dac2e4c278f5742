// Feeds arbitrary bytes to the cartridge loader, the mapper factory and, when the
// cartridge loads, 60 frames with button presses derived from the input.
#include <cstddef>
#include <cstdint>
#include <exception>

#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  KIROCore::Bytes bytes(data, data + size);
  {
    NesCore::ROM rom(nullptr);
    try {
      rom.load(bytes);
      (void)rom.getMapperName();
      (void)rom.getMirroringType();
    } catch (const std::exception&) {
    }
  }
  GameCore::OPTS opts;
  opts.onFrame = [](const uint32_t*) {};
  opts.onAudioSample = [](double, double) {};
  NesCore::NES nes(opts);
  try {
    nes.loadROMData(bytes);
  } catch (const std::exception&) {
    return 0;
  }
  uint32_t seed = 2166136261u;
  for (size_t i = 0; i < size && i < 64; i++) seed = (seed ^ data[i]) * 16777619u;
  for (int f = 0; f < 60 && !nes.isCrash; f++) {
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
