// Feeds arbitrary bytes to the parsers only, without running anything: the cartridge image,
// the snapshot container (compressed and as it is) and one of the snapshot records of the
// console's components and mappers, chosen by the input's last byte. The console the
// records are read into is built once; what it holds afterwards does not matter, only that
// no input makes a parser crash or run long.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/mappers/MMAP1.h"
#include "core/console/mappers/MMAP4.h"
#include "core/console/mappers/MMAP5.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "core/video/TILE.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/CompressUtils.h"
#include "snapshot/StreamUtils.h"

namespace {

struct Targets {
  NesCore::NES nes{GameCore::OPTS{}};
  NesCore::MMAP1 mmc1{&nes};
  NesCore::MMAP4 mmc3{&nes};
  NesCore::MMAP5 mmc5{&nes};
  NesCore::TILE tile;
  Targets() {
    // A mapper-0 cartridge with character ROM, so that the picture unit's record finds tiles.
    KIROCore::Bytes rom(16 + 16384 + 8192, 0);
    const uint8_t header[8] = {'N', 'E', 'S', 0x1A, 1, 1, 0, 0};
    for (int i = 0; i < 8; i++) rom[i] = header[i];
    nes.loadROMData(rom);
  }
};

Targets* g;

// The container: the game's name, then the records of memory map, processor, sound unit and
// picture unit, each a byte array.
void readContainer(const KIROCore::Bytes& aRaw) {
  KIROCore::BinaryReader r(aRaw);
  (void)KIROCore::StreamUtils::ReadString(r);
  for (int i = 0; i < 4; i++) (void)KIROCore::StreamUtils::ReadByteArray(r);
}

template <class F>
void guarded(F&& f) {
  try {
    f();
  } catch (const std::exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  g = new Targets();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const KIROCore::Bytes bytes(data, data + size);
  guarded([&] {
    NesCore::ROM rom(nullptr);
    rom.load(bytes);
    (void)rom.getMapperName();
    (void)rom.getMirroringType();
    (void)rom.mapperSupported();
  });
  // Containers that inflate to more than 64 KB are left to fuzz_snapshot, which feeds whole
  // snapshots: inflating them would hold this target to a few hundred inputs a second.
  guarded([&] {
    if (const auto raw = KIROCore::CompressUtils::Decompress(bytes, 1u << 16)) readContainer(*raw);
  });
  guarded([&] { readContainer(bytes); });
  // Every record reader catches its own errors and reports false.
  NesCore::NES& n = g->nes;
  switch (size == 0 ? 0 : data[size - 1] % 13) {
    case 0: n.cpu->FromBytes(bytes); break;
    case 1: n.papu->FromBytes(bytes); break;
    case 2: n.papu->square1.FromBytes(bytes); break;
    case 3: n.papu->triangle.FromBytes(bytes); break;
    case 4: n.papu->noise.FromBytes(bytes); break;
    case 5: n.papu->dmc.FromBytes(bytes); break;
    case 6: n.ppu->FromBytes(bytes); break;
    case 7: n.ppu->nameTable[0].FromBytes(bytes); break;
    case 8: n.ppu->palTable.FromBytes(bytes); break;
    case 9: g->tile.FromBytes(bytes); break;
    case 10: g->mmc1.FromBytes(bytes); break;
    case 11: g->mmc3.FromBytes(bytes); break;
    default: g->mmc5.FromBytes(bytes); break;
  }
  return 0;
}
