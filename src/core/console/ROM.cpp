#include "core/console/ROM.h"

#include <algorithm>
#include <stdexcept>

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
template <class T>
std::unique_ptr<MMAP> make(NES* aNes) {
  return std::make_unique<T>(aNes);
}
}  // namespace

const std::unordered_map<int, ROM::MapperFactory>& ROM::Mappers() {
  static const std::unordered_map<int, MapperFactory> table = {
      {0, &make<MMAP0>},   {1, &make<MMAP1>},   {2, &make<MMAP2>},   {3, &make<MMAP3>},
      {4, &make<MMAP4>},   {5, &make<MMAP5>},   {7, &make<MMAP7>},   {11, &make<MMAP11>},
      {34, &make<MMAP34>}, {66, &make<MMAP66>},
  };
  return table;
}

ROM::ROM(NES* aNes) : nes(aNes) {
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

void ROM::load(const KIROCore::Bytes& data) {
  // A cartridge image without a console (as the tools and tests make) numbers its own tiles.
  TileIds standalone;
  TileIds& ids = nes ? nes->tileIds : standalone;
  ids.Restart();
  MAP_TILE.clear();

  static const uint8_t sig[4] = {'N', 'E', 'S', 0x1A};
  if (std::search(data.begin(), data.end(), sig, sig + 4) == data.end())
    throw std::runtime_error("Not a valid NES ROM.");
  // The signature may sit anywhere, but a file must at least hold a whole header.
  if (data.size() < 16) throw std::runtime_error("Not a valid NES ROM.");

  for (int i = 0; i < 16; i++) header[i] = data[i];
  romCount = header[4];
  vromCount = header[5] * 2;
  mirroring = header[6] & 1;
  batteryRam = (header[6] & 2) != 0;
  trainer = (header[6] & 4) != 0;
  fourScreen = (header[6] & 8) != 0;
  mapperType = (header[7] & 0xF0) | (header[6] >> 4);
  for (int i = 8; i < 16; i++) {
    if (header[i] != 0) {
      mapperType = header[6] >> 4;
      break;
    }
  }

  // Banks past the end of a short file read as zeros.
  auto fill = [&data](std::vector<int>& bank, size_t start) {
    for (size_t k = 0; k < bank.size() && start + k < data.size(); k++) bank[k] = data[start + k];
  };
  rom.assign(romCount, std::vector<int>(16384, 0));
  for (int j = 0; j < romCount; j++) fill(rom[j], 16 + 16384 * static_cast<size_t>(j));
  const size_t chrStart = 16 + 16384 * static_cast<size_t>(romCount);
  vrom.assign(vromCount, std::vector<int>(4096, 0));
  for (int j = 0; j < vromCount; j++) fill(vrom[j], chrStart + 4096 * static_cast<size_t>(j));

  vromTile.assign(vromCount, {});
  for (int j = 0; j < vromCount; j++) {
    vromTile[j].reserve(256);
    for (int t = 0; t < 256; t++) {
      auto tile = std::make_shared<TILE>(ids.Next());
      MAP_TILE[tile->Id] = tile;
      vromTile[j].push_back(std::move(tile));
    }
  }
  for (int j = 0; j < vromCount; j++)
    for (int t = 0; t < 256; t++)
      for (int r = 0; r < 8; r++) vromTile[j][t]->setScanline(r, vrom[j][16 * t + r], vrom[j][16 * t + r + 8], false);

  valid = true;
}

int ROM::getMirroringType() const {
  if (fourScreen) return FOURSCREEN_MIRRORING;
  if (mirroring == 0) return HORIZONTAL_MIRRORING;
  return VERTICAL_MIRRORING;
}

std::string ROM::getMapperName() const {
  if (mapperType >= 0 && mapperType < static_cast<int>(mapperName.size())) return mapperName[mapperType];
  return "Unknown Mapper, " + std::to_string(mapperType);
}

bool ROM::mapperSupported() const { return Mappers().count(mapperType) != 0; }

std::unique_ptr<MMAP> ROM::createMapper() const {
  auto it = Mappers().find(mapperType);
  if (it == Mappers().end())
    throw std::runtime_error("This ROM uses a mapper not supported by Pelinor: " + getMapperName() + "(" +
                             std::to_string(mapperType) + ")");
  return it->second(nes);
}

}  // namespace NesCore
