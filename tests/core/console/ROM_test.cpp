#include "core/console/ROM.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "core/console/CartridgeBuilder.h"
#include "core/console/MMAP.h"

using NesCore::ROM;

namespace {

KIROCore::Bytes header(uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7, uint8_t b12 = 0) {
  KIROCore::Bytes h = {'N', 'E', 'S', 0x1A, b4, b5, b6, b7, 0, 0, 0, 0, b12, 0, 0, 0};
  return h;
}

std::string errorOf(const ROM& rom) {
  try {
    rom.createMapper();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

}  // namespace

TEST(ROM, HeaderFieldsAndTiles) {
  ROM rom(nullptr);
  KIROCore::Bytes data = header(2, 1, 0x0B, 0x00);
  data.resize(16 + 2 * 16384 + 8192, 0);
  data[16 + 2 * 16384] = 0x80;      // tile 0, row 0, low plane
  data[16 + 2 * 16384 + 8] = 0x01;  // tile 0, row 0, high plane
  data[16 + 16384] = 0x42;          // first byte of program bank 1
  rom.load(data);
  EXPECT_EQ(rom.romCount, 2);
  EXPECT_EQ(rom.vromCount, 2);
  EXPECT_EQ(rom.mirroring, 1);
  EXPECT_TRUE(rom.batteryRam);
  EXPECT_FALSE(rom.trainer);
  EXPECT_TRUE(rom.fourScreen);
  EXPECT_EQ(rom.getMirroringType(), ROM::FOURSCREEN_MIRRORING);
  EXPECT_EQ(rom.mapperType, 0);
  EXPECT_EQ(rom.rom[1][0], 0x42);
  ASSERT_EQ(rom.MAP_TILE.size(), 512u);
  EXPECT_EQ(rom.vromTile[0][0]->Id, 0);
  EXPECT_EQ(rom.vromTile[1][255]->Id, 511);
  EXPECT_EQ(rom.MAP_TILE.at(300), rom.vromTile[1][44]);
  const int row0[8] = {1, 0, 0, 0, 0, 0, 0, 2};
  for (int x = 0; x < 8; x++) EXPECT_EQ(rom.vromTile[0][0]->pix[x], row0[x]) << x;
  EXPECT_TRUE(rom.vromTile[0][0]->isOriginal);
  EXPECT_TRUE(rom.valid);
}

TEST(ROM, MapperNumberAndNames) {
  struct Case {
    uint8_t b6, b7, b12;
    int mapper;
    bool supported;
    const char* name;
  };
  const Case cases[] = {
      {0x41, 0x10, 0, 20, false, "Famicom Disk System"},
      {0x41, 0x10, 1, 4, true, "Nintendo MMC3"},  // junk in bytes 8-15 drops the upper nibble
      {0x10, 0x00, 0, 1, true, "Nintendo MMC1"},
      {0x20, 0x40, 0, 66, true, "GNROM switch"},
      {0x20, 0x20, 0, 34, true, "32kB ROM switch"},
      {0x90, 0x00, 0, 9, false, "Nintendo MMC2"},
      {0x60, 0x90, 0, 150, false, "Unknown Mapper, 150"},
      {0x00, 0x50, 0, 80, false, "Unknown Mapper"},
  };
  for (const Case& c : cases) {
    ROM rom(nullptr);
    KIROCore::Bytes data = header(1, 0, c.b6, c.b7, c.b12);
    rom.load(data);
    EXPECT_EQ(rom.mapperType, c.mapper);
    EXPECT_EQ(rom.mapperSupported(), c.supported) << c.mapper;
    EXPECT_EQ(rom.getMapperName(), c.name);
    if (!c.supported) {
      EXPECT_EQ(errorOf(rom), std::string("This ROM uses a mapper not supported by Pelinor: ") + c.name + "(" +
                                  std::to_string(c.mapper) + ")");
    }
  }
}

TEST(ROM, SignatureAndShortFiles) {
  struct Case {
    KIROCore::Bytes data;
    bool ok;
  };
  KIROCore::Bytes middle(40, 0);
  middle[20] = 'N', middle[21] = 'E', middle[22] = 'S', middle[23] = 0x1A;
  const Case cases[] = {
      {{}, false},
      {{'N', 'E', 'S'}, false},
      {{'N', 'E', 'S', 0x1A}, false},  // signature but no whole header
      {{'N', 'E', 'S', 0x1B, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, false},
      {middle, true},  // the signature may sit anywhere
      {header(4, 8, 0, 0), true},  // banks beyond the data read as zeros
  };
  for (const Case& c : cases) {
    ROM rom(nullptr);
    if (c.ok) {
      EXPECT_NO_THROW(rom.load(c.data));
    } else {
      try {
        rom.load(c.data);
        ADD_FAILURE() << "accepted " << c.data.size() << " bytes";
      } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Not a valid NES ROM.");
      }
    }
  }
}

TEST(ROM, ShortDataReadsZeroAndNoCharacterBanks) {
  ROM rom(nullptr);
  KIROCore::Bytes data = header(2, 0, 0, 0);
  data.push_back(0x99);
  rom.load(data);
  EXPECT_EQ(rom.rom[0][0], 0x99);
  EXPECT_EQ(rom.rom[0][1], 0);
  EXPECT_EQ(rom.rom[1][16383], 0);
  EXPECT_EQ(rom.vromCount, 0);
  EXPECT_TRUE(rom.MAP_TILE.empty());
  EXPECT_EQ(rom.getMirroringType(), ROM::HORIZONTAL_MIRRORING);
}

TEST(ROM, EachLoadRestartsTileIdentifiers) {
  PelinorTest::CartridgeBuilder cart;
  ROM first(nullptr), second(nullptr);
  first.load(cart.build());
  second.load(cart.build());
  EXPECT_EQ(second.vromTile[0][0]->Id, 0);
  EXPECT_EQ(second.vromTile[1][255]->Id, 511);
}
