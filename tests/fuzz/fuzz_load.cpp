// Feeds arbitrary bytes to the parsers only, without running anything: the cartridge image,
// the snapshot container (compressed and as it is) and every snapshot record of the console's
// components and mappers. The console the records are read into is built once; what it holds
// afterwards does not matter, only that no input makes a parser crash or run long.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/MMAP1.h"
#include "core/console/MMAP4.h"
#include "core/console/MMAP5.h"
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
  guarded([&] {
    if (const auto raw = KIROCore::CompressUtils::Decompress(bytes, 8u << 20)) readContainer(*raw);
  });
  guarded([&] { readContainer(bytes); });
  // Every record reader catches its own errors and reports false.
  NesCore::NES& n = g->nes;
  n.cpu->FromBytes(bytes);
  n.papu->FromBytes(bytes);
  n.papu->square1.FromBytes(bytes);
  n.papu->triangle.FromBytes(bytes);
  n.papu->noise.FromBytes(bytes);
  n.papu->dmc.FromBytes(bytes);
  n.ppu->FromBytes(bytes);
  n.ppu->nameTable[0].FromBytes(bytes);
  n.ppu->palTable.FromBytes(bytes);
  g->tile.FromBytes(bytes);
  g->mmc1.FromBytes(bytes);
  g->mmc3.FromBytes(bytes);
  g->mmc5.FromBytes(bytes);
  return 0;
}
