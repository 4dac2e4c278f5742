/*
 * Checks how a cartridge image is parsed: header fields, bank and tile layout, mapper number, and
 * the refusal of bad files with an exact message. The helpers build images in memory, either a
 * bare 16-byte header or one followed by the zeroed banks it declares, and turn a thrown error
 * into a string that can be compared. Loading and creating the mapper are separate steps, so an
 * image with an unsupported mapper still loads and fails only when its mapper is requested.
 */
#include "core/console/ROM.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/console/CartridgeBuilder.h"
#include "core/console/MMAP.h"

using NesCore::ROM;

namespace {

// Parameters are named after their byte offset in the header. Bytes 12 and 8 come last, out of
// order, so that most callers can leave them at zero.
KIROCore::Bytes header(uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7, uint8_t b12 = 0, uint8_t b8 = 0) {
  KIROCore::Bytes h = {'N', 'E', 'S', 0x1A, b4, b5, b6, b7, b8, 0, 0, 0, b12, 0, 0, 0};
  return h;
}

// A header with the banks it declares (zeros), and a trainer when byte 6 asks for one.
KIROCore::Bytes image(uint8_t b4, uint8_t b5, uint8_t b6, uint8_t b7, uint8_t b12 = 0, uint8_t b8 = 0) {
  const KIROCore::Bytes h = header(b4, b5, b6, b7, b12, b8);
  // Bit 2 of byte 6 adds the 512-byte trainer between header and banks. For example, image(2, 1,
  // 0, 0) gives 16 + 32768 + 8192 = 40976 bytes.
  KIROCore::Bytes data(16 + ((b6 & 4) ? 512 : 0) + 16384 * static_cast<size_t>(b4) + 8192 * static_cast<size_t>(b5), 0);
  std::copy(h.begin(), h.end(), data.begin());
  return data;
}

// Returns an empty string when the image is accepted. Only runtime_error is caught, so another
// kind of exception fails the calling test.
std::string loadError(const KIROCore::Bytes& aData) {
  ROM rom(nullptr);
  try {
    rom.load(aData);
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "";
}

// Needs a ROM that has already been loaded, since the mapper number comes from its header.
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
  // 0x0B sets bits 0, 1 and 3 of byte 6: mirroring, battery and four-screen. Bit 2, the trainer,
  // stays clear.
  KIROCore::Bytes data = header(2, 1, 0x0B, 0x00);
  data.resize(16 + 2 * 16384 + 8192, 0);
  data[16 + 2 * 16384] = 0x80;      // tile 0, row 0, low plane
  data[16 + 2 * 16384 + 8] = 0x01;  // tile 0, row 0, high plane
  data[16 + 16384] = 0x42;          // first byte of program bank 1
  rom.load(data);
  EXPECT_EQ(rom.romCount, 2);
  // Character memory is counted in 4 KB halves, so one 8 KB bank gives 2, each with 256 tiles.
  EXPECT_EQ(rom.vromCount, 2);
  EXPECT_EQ(rom.mirroring, 1);
  EXPECT_TRUE(rom.batteryRam);
  EXPECT_FALSE(rom.trainer);
  EXPECT_TRUE(rom.fourScreen);
  // The four-screen bit wins over the mirroring bit, which is set as well.
  EXPECT_EQ(rom.getMirroringType(), ROM::FOURSCREEN_MIRRORING);
  EXPECT_EQ(rom.mapperType, 0);
  EXPECT_EQ(rom.rom[1][0], 0x42);
  ASSERT_EQ(rom.MAP_TILE.size(), 512u);
  EXPECT_EQ(rom.vromTile[0][0]->Id, 0);
  EXPECT_EQ(rom.vromTile[1][255]->Id, 511);
  // Tiles are numbered on across the halves: 300 = 256 + 44.
  EXPECT_EQ(rom.MAP_TILE.at(300), rom.vromTile[1][44]);
  // The low plane adds 1 to a pixel and the high plane 2, with the top bit leftmost: 0x80 sets
  // pixel 0 to 1, and 0x01 sets pixel 7 to 2.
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
  // Byte 6's high nibble is the low half of the mapper number and byte 7's the high half: 0x20 and
  // 0x40 give 2 + 64 = 66.
  const Case cases[] = {
      {0x41, 0x10, 0, 20, false, "Famicom Disk System"},
      {0x41, 0x10, 1, 4, true, "Nintendo MMC3"},  // junk in bytes 12-15 drops byte 7's nibble
      {0x10, 0x00, 0, 1, true, "Nintendo MMC1"},
      {0x20, 0x40, 0, 66, true, "GNROM switch"},
      {0x20, 0x20, 0, 34, true, "32kB ROM switch"},
      {0x90, 0x00, 0, 9, false, "Nintendo MMC2"},
      {0x60, 0x90, 0, 150, false, "Unknown Mapper, 150"},
      {0x00, 0x50, 0, 80, false, "Unknown Mapper"},
      // NES 2.0 (byte 7 bits 2-3 = 2): byte 7's nibble stays, whatever follows in the header.
      {0x20, 0x48, 0, 66, true, "GNROM switch"},
      {0x20, 0x48, 7, 66, true, "GNROM switch"},
  };
  for (const Case& c : cases) {
    ROM rom(nullptr);
    // One program bank is the least that load accepts.
    rom.load(image(1, 0, c.b6, c.b7, c.b12));
    EXPECT_EQ(rom.mapperType, c.mapper);
    EXPECT_EQ(rom.mapperSupported(), c.supported) << c.mapper;
    EXPECT_EQ(rom.getMapperName(), c.name);
    if (!c.supported) {
      // The name is followed directly by the number in brackets, so mapper 9 ends in "Nintendo
      // MMC2(9)".
      EXPECT_EQ(errorOf(rom), std::string("This ROM uses a mapper not supported by Pelinor: ") + c.name + "(" +
                                  std::to_string(c.mapper) + ")");
    }
  }
}

TEST(ROM, NesTwoPointZeroKeepsTheMapperNumbersHighBits) {
  ROM rom(nullptr);
  rom.load(image(1, 0, 0x20, 0x48, 0, 0x01));  // 0x042 + 0x100
  EXPECT_EQ(rom.mapperType, 322);
  EXPECT_FALSE(rom.mapperSupported());
  EXPECT_EQ(rom.getMapperName(), "Unknown Mapper, 322");
  // Junk in bytes 8-11 of an old header is no reason to drop byte 7's nibble.
  rom.load(image(1, 0, 0x20, 0x40, 0, 0x55));
  // Bits 2-3 of byte 7 are clear here, so byte 8 adds nothing to the number. Loading into the same
  // object also replaces the earlier 322.
  EXPECT_EQ(rom.mapperType, 66);
}

TEST(ROM, SignatureAndShortFiles) {
  struct Case {
    KIROCore::Bytes data;
    const char* error;  // "" when accepted
  };
  KIROCore::Bytes middle = image(1, 0, 0, 0);
  middle.insert(middle.begin(), 20, 0);  // the signature only in the middle
  KIROCore::Bytes oneShort = image(2, 1, 0, 0);
  oneShort.pop_back();
  // Sizes in the messages include the header: 16 + 4 * 16384 + 8 * 8192 = 131088. The image
  // without program banks is also too short for its character bank, yet the missing program banks
  // are what gets reported.
  const Case cases[] = {
      {{}, "Not a valid NES ROM."},
      {{'N', 'E', 'S'}, "Not a valid NES ROM."},
      {{'N', 'E', 'S', 0x1A}, "Not a valid NES ROM."},  // signature but no whole header
      {{'N', 'E', 'S', 0x1B, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Not a valid NES ROM."},
      {middle, "Not a valid NES ROM."},
      {image(1, 0, 0, 0), ""},
      {header(0, 1, 0, 0), "Not a valid NES ROM. Its header declares no program banks."},
      {header(4, 8, 0, 0),
       "Not a valid NES ROM. Its header declares 4 program banks of 16 KB and 8 character banks of 8 KB "
       "(131088 bytes with the header), but the file has 16 bytes."},
      {oneShort,
       "Not a valid NES ROM. Its header declares 2 program banks of 16 KB and 1 character bank of 8 KB "
       "(40976 bytes with the header), but the file has 40975 bytes."},
      {header(1, 0, 0x04, 0),
       "Not a valid NES ROM. Its header declares a 512-byte trainer, 1 program bank of 16 KB and 0 character "
       "banks of 8 KB (16912 bytes with the header), but the file has 16 bytes."},
  };
  for (const Case& c : cases) EXPECT_EQ(loadError(c.data), c.error) << c.data.size() << " bytes";
}

// A 16-byte file claiming 255 of each kind of bank is refused before anything is allocated.
TEST(ROM, AHeaderClaimingMoreThanTheFileIsRefusedAtOnce) {
  ROM rom(nullptr);
  EXPECT_NE(loadError(header(255, 255, 0, 0)), "");
  // The helper above used a ROM of its own; this load is repeated on a local one so that its state
  // after the refusal can be inspected.
  EXPECT_THROW(rom.load(header(255, 255, 0, 0)), std::runtime_error);
  EXPECT_TRUE(rom.rom.empty());
  EXPECT_TRUE(rom.vromTile.empty());
  EXPECT_FALSE(rom.valid);
}

TEST(ROM, TheTrainerIsSkipped) {
  // The trainer moves program data to offset 528 and character data to 16912. A loader that
  // ignored it would read 0xEE as the first program byte.
  KIROCore::Bytes data = image(1, 1, 0x04, 0);
  data[16] = 0xEE;                        // trainer
  data[16 + 512] = 0x42;                  // first program byte
  data[16 + 512 + 16384 + 8] = 0x80;      // tile 0, row 0, high plane, leftmost pixel
  ROM rom(nullptr);
  rom.load(data);
  EXPECT_TRUE(rom.trainer);
  EXPECT_EQ(rom.rom[0][0], 0x42);
  EXPECT_EQ(rom.vrom[0][8], 0x80);
  EXPECT_EQ(rom.vromTile[0][0]->pix[0], 2);
}

TEST(ROM, NoCharacterBanks) {
  ROM rom(nullptr);
  rom.load(image(2, 0, 0, 0));
  // Zero character banks is a valid header, unlike zero program banks; no tiles are created.
  EXPECT_EQ(rom.vromCount, 0);
  EXPECT_TRUE(rom.MAP_TILE.empty());
  EXPECT_EQ(rom.getMirroringType(), ROM::HORIZONTAL_MIRRORING);
}

TEST(ROM, EachLoadRestartsTileIdentifiers) {
  PelinorTest::CartridgeBuilder cart;
  ROM first(nullptr), second(nullptr);
  first.load(cart.build());
  second.load(cart.build());
  // A counter carried over from the first cartridge would make this 512.
  EXPECT_EQ(second.vromTile[0][0]->Id, 0);
  EXPECT_EQ(second.vromTile[1][255]->Id, 511);
}
