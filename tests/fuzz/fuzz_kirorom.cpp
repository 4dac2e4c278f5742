// Feeds arbitrary bytes to the ROM image reader (parsing only, no frames). Whatever the bytes,
// reading must not crash, must fail only with its own "too short" error, and a file it reads
// must give both parts, the cartridge image within its bound.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "game/KIRORom.h"
#include "game/KIRORomWriter.h"
#include "util/SaveUtils.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Real images of both versions as seeds of the corpus, when a folder for them is named.
  if (const char* d = std::getenv("PELINOR_FUZZ_SEED_DIR"); d) {
    KIROCore::Bytes rom(16 + 16384 + 8192);
    const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    for (size_t i = 0; i < rom.size(); i++) rom[i] = i < 16 ? header[i] : static_cast<uint8_t>((i * 7) ^ (i >> 5));
    const KIROCore::Bytes cover = {0xFF, 0xD8, 0xFF, 0xE0, 0, 16, 'J', 'F', 'I', 'F', 0, 0xFF, 0xD9};
    for (int version : {1, 2})
      KIROCore::SaveUtils::SaveFile(GameCore::KIRORomWriter::Write(cover, rom, version),
                                    std::string(d) + "/v" + std::to_string(version) + ".nes.jpg", true);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const KIROCore::Bytes bytes(data, data + size);
  try {
    const GameCore::KIRORom rom(bytes);
    if (rom.IsValid() != (rom.JpgData().has_value() && rom.RomData().has_value())) std::abort();
    if (rom.IsValid() && (rom.RomData()->size() > GameCore::KIRORom::MAX_ROM_SIZE || rom.JpgData()->size() > size ||
                          !rom.Error().empty()))
      std::abort();
    if (!rom.IsValid() && rom.Error().empty()) std::abort();
  } catch (const std::invalid_argument&) {
    if (size >= GameCore::KIRORom::TRAILER_V2) std::abort();  // only files too short for a trailer
  }
  return 0;
}
