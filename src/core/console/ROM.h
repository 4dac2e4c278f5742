#pragma once
#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/video/TILE.h"
#include "util/base/Bytes.h"

namespace NesCore {

class NES;
class MMAP;

// An iNES cartridge image parsed into 16 KB program banks, 4 KB character banks
// and the character banks' decoded pattern tiles.
class ROM {
 public:
  static constexpr int VERTICAL_MIRRORING = 0;
  static constexpr int HORIZONTAL_MIRRORING = 1;
  static constexpr int FOURSCREEN_MIRRORING = 2;
  static constexpr int SINGLESCREEN_MIRRORING = 3;
  static constexpr int SINGLESCREEN_MIRRORING2 = 4;
  static constexpr int SINGLESCREEN_MIRRORING3 = 5;
  static constexpr int SINGLESCREEN_MIRRORING4 = 6;
  static constexpr int CHRROM_MIRRORING = 7;

  using MapperFactory = std::unique_ptr<MMAP> (*)(NES*);
  // Mapper number -> constructor of its class.
  static const std::unordered_map<int, MapperFactory>& Mappers();

  explicit ROM(NES* aNes);

  // Parses the file; throws std::runtime_error("Not a valid NES ROM.") when it is none.
  void load(const KIROCore::Bytes& data);
  int getMirroringType() const;
  std::string getMapperName() const;
  bool mapperSupported() const;
  // Throws the unsupported-mapper error when the cartridge's mapper has no class.
  std::unique_ptr<MMAP> createMapper() const;

  NES* nes;
  std::array<std::string, 92> mapperName;
  std::array<int, 16> header{};
  std::vector<std::vector<int>> rom;
  std::vector<std::vector<int>> vrom;
  std::vector<std::vector<std::shared_ptr<TILE>>> vromTile;
  std::unordered_map<int, std::shared_ptr<TILE>> MAP_TILE;
  int romCount = 0;
  int vromCount = 0;
  int mirroring = 0;
  bool batteryRam = false;
  bool trainer = false;
  bool fourScreen = false;
  int mapperType = 0;
  bool valid = false;
};

}  // namespace NesCore
