// Feeds arbitrary bytes as a machine snapshot to a running console. Whatever the bytes,
// loading must not crash; a refused snapshot must leave the running game as it was. The
// console is built once; after a snapshot that applies it runs two frames and is brought
// back to its first state with the seed snapshot.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/video/PPU.h"
#include "game/IGameFiles.h"
#include "snapshot/CompressUtils.h"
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
NesCore::NES* g_nes;
uint64_t g_hash = 0;
std::vector<KIROCore::Bytes> g_before;
std::vector<int> g_mem;

// The uncompressed records of the console's components.
std::vector<KIROCore::Bytes> records(NesCore::NES& aNes) {
  return {aNes.mmap->ToBytes(), aNes.cpu->ToBytes(), aNes.papu->ToBytes(), aNes.ppu->ToBytes()};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g_games = std::make_shared<const TinyGame>();
  GameCore::OPTS opts;
  opts.onFrame = [](const uint32_t* f) {
    for (int i = 0; i < 256 * 240; i += 61) g_hash = g_hash * 31 + f[i];
  };
  g_nes = new NesCore::NES(opts, g_games);
  g_nes->loadROM("tiny.nes");
  for (int i = 0; i < 3; i++) g_nes->frame(false);
  // A real snapshot: the state each applied input is undone to, and the seed of the corpus
  // when a folder for it is named.
  g_seed = g_nes->ToBytes();
  if (g_seed.empty() || !g_nes->FromBytes(g_seed)) std::abort();
  g_before = records(*g_nes);
  g_mem = g_nes->cpu->mem;
  if (const char* d = std::getenv("PELINOR_FUZZ_SEED_DIR"); d)
    KIROCore::SaveUtils::SaveFile(g_seed, std::string(d) + "/snapshot.seed", true);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  NesCore::NES& nes = *g_nes;
  const KIROCore::Bytes input(data, data + size);
  // Most inputs are no compressed stream at all; for those a quick look at the machine
  // suffices, the others are checked record by record.
  const bool inflates = KIROCore::CompressUtils::Decompress(input, 8u << 20).has_value();
  bool applied = false;
  try {
    applied = nes.FromBytes(input);
  } catch (const std::exception&) {
    std::fprintf(stderr, "FromBytes threw instead of reporting false\n");
    std::abort();
  }
  if (!applied) {
    const bool same = inflates ? records(nes) == g_before : !nes.isCrash && nes.cpu->mem == g_mem;
    if (!same) {
      std::fprintf(stderr, "a refused snapshot changed the running game\n");
      std::abort();
    }
    return 0;
  }
  for (int i = 0; i < 2 && !nes.isCrash; i++) {
    try {
      nes.frame(false);
    } catch (const std::exception&) {
      break;
    }
  }
  if (!nes.FromBytes(g_seed) || records(nes) != g_before) {
    std::fprintf(stderr, "the console did not come back to its first state\n");
    std::abort();
  }
  return 0;
}
