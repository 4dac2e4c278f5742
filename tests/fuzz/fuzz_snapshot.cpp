// Feeds arbitrary bytes as a machine snapshot to a running console. Whatever the bytes,
// loading must not crash; a refused snapshot must leave the running game as it was.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "core/console/NES.h"
#include "game/IGameFiles.h"
#include "util/SaveUtils.h"

namespace {

// A tiny mapper-0 cartridge that counts in RAM and shows a sprite.
KIROCore::Bytes tinyCartridge() {
  KIROCore::Bytes rom(16 + 16384 + 8192, 0);
  const uint8_t header[16] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
  std::memcpy(rom.data(), header, 16);
  const uint8_t code[] = {
      0xA9, 0x80, 0x8D, 0x00, 0x20,  // LDA #$80; STA $2000 (NMI on)
      0xA9, 0x18, 0x8D, 0x01, 0x20,  // LDA #$18; STA $2001 (show all)
      0xE6, 0x10,                    // loop: INC $10
      0xA5, 0x10, 0x8D, 0x04, 0x40,  // LDA $10; STA $4004... (square 2 duty)
      0x4C, 0x0A, 0x80,              // JMP loop
  };
  std::memcpy(&rom[16], code, sizeof code);
  // NMI handler at $8100: INC $11; RTI
  const uint8_t nmi[] = {0xE6, 0x11, 0x40};
  std::memcpy(&rom[16 + 0x100], nmi, sizeof nmi);
  auto vec = [&](int at, int addr) {
    rom[16 + at - 0xC000] = addr & 0xFF;
    rom[16 + at - 0xC000 + 1] = addr >> 8;
  };
  vec(0xFFFA, 0x8100);
  vec(0xFFFC, 0x8000);
  vec(0xFFFE, 0x8100);
  for (int i = 0; i < 8192; i++) rom[16 + 16384 + i] = static_cast<uint8_t>(i * 7);
  return rom;
}

// The one game of the fuzzed consoles, held in memory.
class TinyGame final : public GameCore::IGameFiles {
 public:
  std::optional<KIROCore::Bytes> ReadGame(const std::string& aRomId) const override {
    if (aRomId == "tiny.nes") return _rom;
    return std::nullopt;
  }

 private:
  const KIROCore::Bytes _rom = tinyCartridge();
};

std::shared_ptr<const TinyGame> g_games;
KIROCore::Bytes g_seed;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_games = std::make_shared<const TinyGame>();
  // A real snapshot as the seed of the corpus, when a folder for it is named.
  GameCore::OPTS opts;
  opts.onFrame = [](const uint32_t*) {};
  NesCore::NES nes(opts, g_games);
  nes.loadROM("tiny.nes");
  for (int i = 0; i < 10; i++) nes.frame(false);
  g_seed = nes.ToBytes();
  if (const char* d = std::getenv("PELINOR_FUZZ_SEED_DIR"); d && !g_seed.empty())
    KIROCore::SaveUtils::SaveFile(g_seed, std::string(d) + "/snapshot.seed", true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  GameCore::OPTS opts;
  uint64_t hash = 0;
  opts.onFrame = [&hash](const uint32_t* f) {
    for (int i = 0; i < 256 * 240; i += 61) hash = hash * 31 + f[i];
  };
  NesCore::NES nes(opts, g_games);
  nes.loadROM("tiny.nes");
  for (int i = 0; i < 3; i++) nes.frame(false);
  const KIROCore::Bytes before = nes.ToBytes();
  bool applied = false;
  try {
    applied = nes.FromBytes(KIROCore::Bytes(data, data + size));
  } catch (const std::exception&) {
    std::fprintf(stderr, "FromBytes threw instead of reporting false\n");
    std::abort();
  }
  if (!applied && nes.ToBytes() != before) {
    std::fprintf(stderr, "a refused snapshot changed the running game\n");
    std::abort();
  }
  for (int i = 0; i < 2 && !nes.isCrash; i++) {
    try {
      nes.frame(false);
    } catch (const std::exception&) {
      break;
    }
  }
  return 0;
}
