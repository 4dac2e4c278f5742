/*
 * Turns an iNES image into program banks, character banks, pattern tiles and, on request, a mapper
 * object. load() decodes the header, checks the file's size against it, copies the banks and cuts
 * the tiles from the character banks; the query methods answer from the header fields it stored.
 * Support for a mapper is not checked in load(), so an image with an unsupported one can still be
 * loaded and asked for its name. mapperSupported() and createMapper() both use the table in
 * Mappers(), so an entry added there serves both.
 */
#include "core/console/ROM.h"

#include <algorithm>
#include <cstddef>
#include <stdexcept>
#include <string>

#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/mappers/MMAP0.h"
#include "core/console/mappers/MMAP1.h"
#include "core/console/mappers/MMAP11.h"
#include "core/console/mappers/MMAP2.h"
#include "core/console/mappers/MMAP3.h"
#include "core/console/mappers/MMAP34.h"
#include "core/console/mappers/MMAP4.h"
#include "core/console/mappers/MMAP5.h"
#include "core/console/mappers/MMAP66.h"
#include "core/console/mappers/MMAP7.h"

namespace NesCore {

namespace {
// Gives each mapper class a factory of one common signature, so that plain function pointers to
// them fit in the table.
template <class T>
std::unique_ptr<MMAP> make(NES* aNes) {
  return std::make_unique<T>(aNes);
}
}  // namespace

const std::unordered_map<int, ROM::MapperFactory>& ROM::Mappers() {
  // Built on the first call and shared by all ROM objects. The list of names in the constructor is
  // longer: mapper 9 has a name but no entry here.
  static const std::unordered_map<int, MapperFactory> table = {
      {0, &make<MMAP0>},   {1, &make<MMAP1>},   {2, &make<MMAP2>},   {3, &make<MMAP3>},
      {4, &make<MMAP4>},   {5, &make<MMAP5>},   {7, &make<MMAP7>},   {11, &make<MMAP11>},
      {34, &make<MMAP34>}, {66, &make<MMAP66>},
  };
  return table;
}

ROM::ROM(NES* aNes) : nes(aNes) {
  // Numbers missing from the list below, such as 13 and 14, keep this text.
  mapperName.fill("Unknown Mapper");
  static const std::pair<int, const char*> names[] = {
      {0, "Direct Access"},
      {1, "Nintendo MMC1"},
      {2, "UNROM"},
      {3, "CNROM"},
      {4, "Nintendo MMC3"},
      {5, "Nintendo MMC5"},
      {6, "FFE F4xxx"},
      {7, "AOROM"},
      {8, "FFE F3xxx"},
      {9, "Nintendo MMC2"},
      {10, "Nintendo MMC4"},
      {11, "Color Dreams Chip"},
      {12, "FFE F6xxx"},
      {15, "100-in-1 switch"},
      {16, "Bandai chip"},
      {17, "FFE F8xxx"},
      {18, "Jaleco SS8806 chip"},
      {19, "Namcot 106 chip"},
      {20, "Famicom Disk System"},
      {21, "Konami VRC4a"},
      {22, "Konami VRC2a"},
      {23, "Konami VRC2a"},
      {24, "Konami VRC6"},
      {25, "Konami VRC4b"},
      {32, "Irem G-101 chip"},
      {33, "Taito TC0190/TC0350"},
      {34, "32kB ROM switch"},
      {64, "Tengen RAMBO-1 chip"},
      {65, "Irem H-3001 chip"},
      {66, "GNROM switch"},
      {67, "SunSoft3 chip"},
      {68, "SunSoft4 chip"},
      {69, "SunSoft5 FME-7 chip"},
      {71, "Camerica chip"},
      {78, "Irem 74HC161/32-based"},
      {91, "Pirate HK-SF3 chip"},
  };
  for (const auto& [n, name] : names) mapperName[n] = name;
}

namespace {

constexpr size_t HEADER_SIZE = 16;
constexpr size_t TRAINER_SIZE = 512;
constexpr size_t PRG_BANK_SIZE = 16384;
constexpr size_t CHR_BANK_SIZE = 4096;

[[noreturn]] void notValid(const std::string& aWhy) { throw std::runtime_error("Not a valid NES ROM. " + aWhy); }

std::string plural(size_t n, const char* aWord) { return std::to_string(n) + " " + aWord + (n == 1 ? "" : "s"); }

// aCount banks of aSize bytes from aFrom on, as ints.
PELINOR_NO_COVERAGE void readBanks(const uint8_t* aFrom, int aCount, size_t aSize, std::vector<std::vector<int>>& aTo) {
  aTo.assign(aCount, std::vector<int>(aSize));
  for (int j = 0; j < aCount; j++) {
    const uint8_t* from = aFrom + aSize * j;
    int* to = aTo[j].data();
    for (size_t i = 0; i < aSize; i++) to[i] = from[i];
  }
}

// The pattern tiles of the character banks, in one block: each tile shares the block's
// lifetime, so a cartridge takes a few allocations for its tiles instead of one per tile.
// Identifiers come from aIds in bank and tile order.
PELINOR_NO_COVERAGE void makeTiles(const std::vector<std::vector<int>>& aBanks, TileIds& aIds,
                                   std::vector<std::vector<std::shared_ptr<TILE>>>& aTiles,
                                   std::unordered_map<int, std::shared_ptr<TILE>>& aById) {
  const size_t count = 256 * aBanks.size();
  aTiles.assign(aBanks.size(), {});
  aById.reserve(count);
  // A header may declare no character banks; the image then simply has no tiles.
  if (count == 0) return;
  auto block = std::make_shared<std::vector<TILE>>(count);
  for (TILE& tile : *block) tile.Id = aIds.Next();
  for (size_t j = 0; j < aBanks.size(); j++) {
    const std::vector<int>& bank = aBanks[j];
    aTiles[j].reserve(256);
    for (int t = 0; t < 256; t++) {
      TILE* tile = &(*block)[256 * j + t];
      // A tile takes 16 values, the eight rows of one bit plane and then the eight of the other.
      // Row 2 of tile 3 is made from values 50 and 58 of its bank.
      for (int r = 0; r < 8; r++) tile->setScanline(r, bank[16 * t + r], bank[16 * t + r + 8], false);
      // Points at one tile but counts as an owner of the whole block, so a single tile still held
      // elsewhere keeps the block alive.
      std::shared_ptr<TILE> shared(block, tile);
      aById.emplace(tile->Id, shared);
      aTiles[j].push_back(std::move(shared));
    }
  }
}

}  // namespace

void ROM::load(const KIROCore::Bytes& data) {
  // A cartridge image without a console (as the tools and tests make) numbers its own tiles.
  TileIds standalone;
  TileIds& ids = nes ? nes->tileIds : standalone;
  ids.Restart();
  // makeTiles() adds with emplace, which keeps an existing entry, so tiles of an earlier load
  // would survive under repeated identifiers.
  MAP_TILE.clear();

  static const uint8_t sig[4] = {'N', 'E', 'S', 0x1A};
  // The size test comes first so that the comparison cannot read past a short file.
  if (data.size() < HEADER_SIZE || !std::equal(sig, sig + 4, data.begin())) throw std::runtime_error("Not a valid NES ROM.");

  for (size_t i = 0; i < HEADER_SIZE; i++) header[i] = data[i];
  romCount = header[4];
  // The header counts 8 KB units, while the banks here are 4 KB, so one unit gives two banks.
  vromCount = header[5] * 2;
  mirroring = header[6] & 1;
  batteryRam = (header[6] & 2) != 0;
  trainer = (header[6] & 4) != 0;
  fourScreen = (header[6] & 8) != 0;
  // Byte 6 gives the low four bits and byte 7 the high four: 0x21 and 0x40 make 0x42, mapper 66,
  // with the mirroring bit set.
  mapperType = (header[7] & 0xF0) | (header[6] >> 4);
  if ((header[7] & 0x0C) == 0x08) {
    // NES 2.0: byte 8 holds the mapper number's high bits.
    mapperType |= (header[8] & 0x0F) << 8;
  } else if (header[12] != 0 || header[13] != 0 || header[14] != 0 || header[15] != 0) {
    // An old header with junk at its end (a dumper's signature, say): byte 7 is junk too.
    mapperType = header[6] >> 4;
  }

  // The work is sized by the file: a header that declares more than the file holds is refused
  // before anything is allocated.
  if (romCount == 0) notValid("Its header declares no program banks.");
  const size_t prgStart = HEADER_SIZE + (trainer ? TRAINER_SIZE : 0);
  const size_t chrStart = prgStart + PRG_BANK_SIZE * static_cast<size_t>(romCount);
  // Two program banks and one 8 KB character unit without a trainer need 16 + 32768 + 8192 = 40976
  // bytes. A longer file is accepted and its tail ignored.
  const size_t needed = chrStart + CHR_BANK_SIZE * static_cast<size_t>(vromCount);
  if (data.size() < needed)
    notValid("Its header declares " + std::string(trainer ? "a 512-byte trainer, " : "") +
             plural(static_cast<size_t>(romCount), "program bank") + " of 16 KB and " +
             plural(static_cast<size_t>(header[5]), "character bank") + " of 8 KB (" + std::to_string(needed) +
             " bytes with the header), but the file has " + std::to_string(data.size()) + " bytes.");

  // The trainer (512 bytes for $7000) is skipped: no supported mapper uses it.
  readBanks(data.data() + prgStart, romCount, PRG_BANK_SIZE, rom);
  readBanks(data.data() + chrStart, vromCount, CHR_BANK_SIZE, vrom);

  makeTiles(vrom, ids, vromTile, MAP_TILE);
  valid = true;
}

int ROM::getMirroringType() const {
  // The four-screen bit takes precedence, whatever the mirroring bit says.
  if (fourScreen) return FOURSCREEN_MIRRORING;
  if (mirroring == 0) return HORIZONTAL_MIRRORING;
  return VERTICAL_MIRRORING;
}

std::string ROM::getMapperName() const {
  // A NES 2.0 header can give numbers up to 4095, so the number is checked before it is used as an
  // index.
  if (mapperType >= 0 && mapperType < static_cast<int>(mapperName.size())) return mapperName[mapperType];
  return "Unknown Mapper, " + std::to_string(mapperType);
}

bool ROM::mapperSupported() const { return Mappers().count(mapperType) != 0; }

std::unique_ptr<MMAP> ROM::createMapper() const {
  auto it = Mappers().find(mapperType);
  if (it == Mappers().end())
    throw std::runtime_error("This ROM uses a mapper not supported by Pelinor: " + getMapperName() + "(" +
                             std::to_string(mapperType) + ")");
  // The caller owns the new mapper, which is handed the console pointer this ROM was constructed
  // with.
  return it->second(nes);
}

}  // namespace NesCore
