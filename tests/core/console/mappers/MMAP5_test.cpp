#include "core/console/mappers/MMAP5.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/console/MapperFixture.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

using NesCore::MMAP5;

namespace {

class Mmc5 : public PelinorTest::MapperFixture {
 protected:
  void SetUp() override {
    MapperFixture::SetUp();
    load(5, 4, 1);
  }
  MMAP5& mmc5() { return static_cast<MMAP5&>(*nes.mmap); }
};

TEST_F(Mmc5, LastProgramBankEverywhere) {
  for (int a : {0x8000, 0xA000, 0xC000, 0xE000}) EXPECT_EQ(prg8kAt(a), 7) << std::hex << a;
  EXPECT_EQ(chr4kAt(0x0000), 0);
  EXPECT_EQ(chr4kAt(0x1000), 1);
  EXPECT_TRUE(loadErrors.empty()) << "no battery RAM call";
}

TEST_F(Mmc5, RegisterWrites) {
  struct Case {
    int address, value;
    int MMAP5::*field;
    int expected;
  };
  const Case cases[] = {
      {0x5100, 0xFF, &MMAP5::prg_size, 3},      {0x5101, 0xFE, &MMAP5::chr_size, 2},
      {0x5102, 0x07, &MMAP5::sram_we_a, 3},     {0x5103, 0x05, &MMAP5::sram_we_b, 1},
      {0x5104, 0x0A, &MMAP5::graphic_mode, 2},  {0x5106, 0xAB, &MMAP5::fill_chr, 0xAB},
      {0x5107, 0x0E, &MMAP5::fill_pal, 2},      {0x5200, 0x91, &MMAP5::split_control, 0x91},
      {0x5201, 0x33, &MMAP5::split_scroll, 0x33}, {0x5202, 0xFF, &MMAP5::split_page, 0x3F},
      {0x5205, 0x07, &MMAP5::mult_a, 7},        {0x5206, 0x09, &MMAP5::mult_b, 9},
  };
  for (const Case& c : cases) {
    mmc5().write(c.address, c.value);
    EXPECT_EQ(mmc5().*c.field, c.expected) << std::hex << c.address;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Mmc5, UnimplementedRegistersAreLogged) {
  struct Case {
    int address;
    const char* log;
    int chrMode;  // -1: unchanged
  };
  const Case cases[] = {
      {0x5120, "not implemented 5", 0}, {0x5127, "not implemented 5", 0}, {0x5128, "not implemented 6", 1},
      {0x512B, "not implemented 6", 1}, {0x5203, "not implemented 7", -1}, {0x5204, "not implemented 8", -1},
      {0x5113, "not implemented 1", -1}, {0x5114, "not implemented 2", -1}, {0x5117, "not implemented 2", -1},
      {0x5000, "not implemented 9", -1}, {0x5015, "not implemented 9", -1},
  };
  for (const Case& c : cases) {
    errors.clear();
    mmc5().chr_mode = 7;
    mmc5().write(c.address, 0x42);
    EXPECT_EQ(errors, std::vector<std::string>{c.log}) << std::hex << c.address;
    EXPECT_EQ(mmc5().chr_mode, c.chrMode < 0 ? 7 : c.chrMode) << std::hex << c.address;
  }
  EXPECT_EQ(mmc5().irq_line, 0x42);
  EXPECT_EQ(mmc5().irq_enable, 0x42);
  EXPECT_EQ(mmc5().irq_status, 0);
}

TEST_F(Mmc5, OtherWritesFrom5000AreDropped) {
  const std::vector<int> before = mem();
  for (int a : {0x5016, 0x5108, 0x512C, 0x5207, 0x5C00, 0x6000, 0x7FFF, 0x8000, 0xFFFF}) mmc5().write(a, 0x99);
  EXPECT_EQ(mem(), before);
  EXPECT_TRUE(errors.empty());
  // Below 0x5000 the ordinary memory map.
  mmc5().write(0x0801, 0x11);
  mmc5().write(0x4FFF, 0x12);
  EXPECT_EQ(mem()[0x0001], 0x11);
}

TEST_F(Mmc5, MultiplierIsNotReadable) {
  mmc5().write(0x5205, 6);
  mmc5().write(0x5206, 7);
  EXPECT_EQ(mmc5().load(0x5205), 0);
  EXPECT_EQ(mmc5().load(0x5206), 0);
}

TEST_F(Mmc5, NameTableModeCopiesCharacterBanksAboveThePatternTable) {
  const auto tiles = nes.ppu->ptTile;
  mmc5().write(0x5105, 0xE4);  // types 0, 1, 2, 3
  EXPECT_EQ(mmc5().nametable_mode, 0xE4);
  EXPECT_EQ(mmc5().nametable_type, (std::array<int, 4>{0, 1, 2, 3}));
  for (int n = 0; n < 4; n++)
    for (int i = 0; i < 1024; i++)
      ASSERT_EQ(nes.ppu->vramMem[0x2000 + 0x400 * n + i], rom().vrom[0][1024 * n + i]) << n << " " << i;
  EXPECT_EQ(nes.ppu->ptTile, tiles) << "no tile slot above 0x1FFF";
}

TEST_F(Mmc5, NameTableModeWithoutCharacterRomOnlyRecords) {
  load(5, 2, 0);
  const std::vector<int> vram = nes.ppu->vramMem;
  mmc5().write(0x5105, 0x1B);
  EXPECT_EQ(mmc5().nametable_type, (std::array<int, 4>{3, 2, 1, 0}));
  EXPECT_EQ(nes.ppu->vramMem, vram);
}

TEST_F(Mmc5, SnapshotRecordFieldOrder) {
  MMAP5& m = mmc5();
  int v = 1;
  for (int MMAP5::*f : {&MMAP5::prg_size, &MMAP5::chr_size, &MMAP5::sram_we_a, &MMAP5::sram_we_b,
                        &MMAP5::graphic_mode, &MMAP5::nametable_mode})
    m.*f = v++;
  m.nametable_type = {101, 102, 103, 104};
  for (int MMAP5::*f : {&MMAP5::fill_chr, &MMAP5::fill_pal, &MMAP5::chr_mode, &MMAP5::split_control,
                        &MMAP5::split_scroll, &MMAP5::irq_line, &MMAP5::split_page, &MMAP5::mult_a, &MMAP5::mult_b,
                        &MMAP5::irq_status, &MMAP5::irq_enable})
    m.*f = v++;
  const KIROCore::Bytes d = m.ToBytes();
  ASSERT_EQ(d.size(), 88u);
  auto intAt = [&d](size_t o) { return d[o] | d[o + 1] << 8 | d[o + 2] << 16 | d[o + 3] << 24; };
  for (int i = 0; i < 6; i++) EXPECT_EQ(intAt(4 * i), i + 1);
  EXPECT_EQ(intAt(24), 16) << "int array record: byte count";
  for (int i = 0; i < 4; i++) EXPECT_EQ(intAt(28 + 4 * i), 101 + i);
  for (int i = 0; i < 11; i++) EXPECT_EQ(intAt(44 + 4 * i), 7 + i);

  MMAP5 copy(&nes);
  ASSERT_TRUE(copy.FromBytes(d));
  EXPECT_EQ(copy.ToBytes(), d);
}

TEST_F(Mmc5, SnapshotNameTableArrayRecord) {
  auto record = [](int count, int entries) {
    KIROCore::BinaryWriter w;
    for (int i = 0; i < 6; i++) w.WriteInt(0);
    w.WriteInt(count);
    for (int i = 0; i < entries; i++) w.WriteInt(i + 1);
    for (int i = 0; i < 11; i++) w.WriteInt(5);
    return w.Take();
  };
  {  // an empty record keeps the array
    MMAP5 m(&nes);
    m.nametable_type = {9, 9, 9, 9};
    ASSERT_TRUE(m.FromBytes(record(0, 0)));
    EXPECT_EQ(m.nametable_type, (std::array<int, 4>{9, 9, 9, 9}));
    EXPECT_EQ(m.irq_enable, 5);
  }
  for (auto [count, entries] : {std::pair{12, 3}, std::pair{20, 5}, std::pair{15, 4}, std::pair{1 << 30, 4}}) {
    MMAP5 m(&nes);
    EXPECT_FALSE(m.FromBytes(record(count, entries))) << count;
  }
}

}  // namespace
