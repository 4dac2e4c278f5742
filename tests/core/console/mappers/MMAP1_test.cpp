/*
 * Checks the MMAP1 cartridge mapper by writing to its serial port and looking at which banks
 * appear in the program and character windows. Bits arrive one per write, and the fifth write
 * hands the collected value to the register its address selects. The control register decides how
 * later bank numbers are applied, so the bank tests write control first and the bank registers
 * after it. The last tests skip the port: they set fields directly, pack them into a snapshot
 * record and check that a bad record changes nothing.
 */
#include "core/console/mappers/MMAP1.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/console/MapperFixture.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

using NesCore::MMAP1;
using NesCore::ROM;

namespace {

// The cartridge is small so that bank numbers wrap early: with 8 program banks 13 lands on 5, and
// with 4 character banks 5 lands on 1.
class Mmc1 : public PelinorTest::MapperFixture {
 protected:
  void SetUp() override {
    MapperFixture::SetUp();
    load(1, 8, 2);  // 8 x 16 KB program, 4 x 4 KB character
  }
  // The cast is unchecked, so it holds only while a mapper 1 cartridge is loaded. Going through
  // nes.mmap on each call avoids keeping a reference across a load().
  MMAP1& mmc1() { return static_cast<MMAP1&>(*nes.mmap); }
  // Five serial writes of the low five bits, lowest first.
  void serial(int address, int value) {
    // Value 0x0E goes out as 0, 1, 1, 1, 0. The port must be empty beforehand, or the register is
    // loaded before the fifth write of this loop.
    for (int i = 0; i < 5; i++) mmc1().write(address, (value >> i) & 1);
  }
};

TEST_F(Mmc1, StartLayoutIsFirstAndLastBank) {
  EXPECT_EQ(prg16kAt(0x8000), 0);
  EXPECT_EQ(prg16kAt(0xC000), 7);
  EXPECT_EQ(chr4kAt(0x0000), 0);
  EXPECT_EQ(chr4kAt(0x1000), 1);
  EXPECT_EQ(mmc1().prgSwitchingArea, 1);
  EXPECT_EQ(mmc1().prgSwitchingSize, 1);
  EXPECT_TRUE(loadErrors.empty());  // battery RAM is the host's
}

TEST_F(Mmc1, FiveSerialWritesSelectProgramBank1) {
  for (int v : {1, 0, 0, 0, 0}) mmc1().write(0xE000, v);
  EXPECT_EQ(prg16kAt(0x8000), 1);
  EXPECT_EQ(prg16kAt(0xC000), 7);
  EXPECT_EQ(mmc1().regBuffer, 0);
  EXPECT_EQ(mmc1().regBufferCounter, 0);
}

TEST_F(Mmc1, OnlyBit0OfEachWriteCountsAndTheFifthAddressPicksTheRegister) {
  // Bits 1-6 are ignored; the first four writes may go to any register's address.
  const int values[5] = {0x7F, 0x7E, 0x7F, 0x00, 0x00};  // bits 1, 0, 1, 0, 0 = 5
  // Only 0xFFFF, the fifth address, counts: it lies in the program bank register's range, so the 5
  // selects a program bank.
  const int addresses[5] = {0x8000, 0xA000, 0xC000, 0x9FFF, 0xFFFF};
  for (int i = 0; i < 5; i++) mmc1().write(addresses[i], values[i]);
  EXPECT_EQ(prg16kAt(0x8000), 5);
}

TEST_F(Mmc1, Bit7WriteClearsThePort) {
  struct Case {
    int address;
    bool forcesSwitching;
  };
  for (const Case& c : {Case{0xA000, false}, Case{0xFFFF, false}, Case{0x8000, true}, Case{0x9FFF, true}}) {
    // Both program fields become 0, the opposite of the forced value 1, so the two outcomes can be
    // told apart.
    serial(0x8000, 0x00);  // 32 KB switching, 0xC000 area
    ASSERT_EQ(mmc1().prgSwitchingSize, 0);
    // Two collected bits give the clearing write something to remove; with an empty port the zero
    // checks would prove nothing.
    mmc1().write(0xE000, 1);
    mmc1().write(0xE000, 1);
    mmc1().write(c.address, 0x80);
    EXPECT_EQ(mmc1().regBuffer, 0) << std::hex << c.address;
    EXPECT_EQ(mmc1().regBufferCounter, 0) << std::hex << c.address;
    EXPECT_EQ(mmc1().prgSwitchingArea, c.forcesSwitching ? 1 : 0) << std::hex << c.address;
    EXPECT_EQ(mmc1().prgSwitchingSize, c.forcesSwitching ? 1 : 0) << std::hex << c.address;
  }
  // No bank changed.
  EXPECT_EQ(prg16kAt(0x8000), 0);
  EXPECT_EQ(prg16kAt(0xC000), 7);
}

TEST_F(Mmc1, ControlRegister) {
  struct Case {
    int value;
    int mirroring;  // expected kind in the picture unit
    int area, size, vromSize;
  };
  // Bits 0-1 are the mirroring, bit 2 the area, bit 3 the size and bit 4 the character size: 0x16
  // = 10110 gives 2, 1, 0, 1. Row order matters, because a selection equal to the current one is
  // not applied: 0x10 selects 0 and needs a row before it that selected something else.
  const Case cases[] = {
      {0x0E, ROM::VERTICAL_MIRRORING, 1, 1, 0},
      {0x03, ROM::HORIZONTAL_MIRRORING, 0, 0, 0},
      {0x10, ROM::SINGLESCREEN_MIRRORING, 0, 0, 1},
      {0x1D, ROM::SINGLESCREEN_MIRRORING, 1, 1, 1},
      {0x16, ROM::VERTICAL_MIRRORING, 1, 0, 1},
  };
  for (const Case& c : cases) {
    serial(0x9000, c.value);
    EXPECT_EQ(nes.ppu->currentMirroring, c.mirroring) << c.value;
    EXPECT_EQ(mmc1().mirroring, c.value & 3) << c.value;
    EXPECT_EQ(mmc1().prgSwitchingArea, c.area) << c.value;
    EXPECT_EQ(mmc1().prgSwitchingSize, c.size) << c.value;
    EXPECT_EQ(mmc1().vromSwitchingSize, c.vromSize) << c.value;
  }
}

TEST_F(Mmc1, UnchangedMirroringSelectionIsNotSetAgain) {
  // The cartridge header set horizontal; control bits 0 and 1 = 0 equal the reset value.
  const int before = nes.ppu->currentMirroring;
  serial(0x8000, 0x0C);
  EXPECT_EQ(nes.ppu->currentMirroring, before);
}

TEST_F(Mmc1, ProgramSwitchingModes) {
  struct Case {
    const char* name;
    int control, bank;
    int at8000, atC000;  // 16 KB banks afterwards
  };
  // In 32 KB mode bank n covers 16 KB banks 2n and 2n + 1, so 3 gives 6 and 7. In 16 KB mode the
  // number wraps at 8 banks: 13 gives 5.
  const Case cases[] = {
      {"16 KB at 8000", 0x0C, 3, 3, 7},
      {"16 KB at C000", 0x08, 2, 0, 2},
      {"32 KB bank 3", 0x00, 3, 6, 7},
      {"32 KB odd bank keeps its low bit", 0x04, 1, 2, 3},
      {"bank wraps", 0x0C, 13, 5, 7},
  };
  for (const Case& c : cases) {
    // A fresh cartridge for each row, since the window that a 16 KB mode leaves alone is expected
    // to show its starting bank, 0 or 7.
    load(1, 8, 2);
    serial(0x8000, c.control);
    serial(0xE000, c.bank);
    EXPECT_EQ(prg16kAt(0x8000), c.at8000) << c.name;
    EXPECT_EQ(prg16kAt(0xC000), c.atC000) << c.name;
  }
}

TEST_F(Mmc1, CharacterSwitchingModes) {
  struct Case {
    const char* name;
    int control, reg1, reg2;
    int at0000, at1000;  // 4 KB banks afterwards
  };
  // In 8 KB mode the second half is simply the next 4 KB bank, so an odd number is not rounded
  // down: 1 gives 1 and 2, and 3 gives 3 and 4, which wraps to 0.
  const Case cases[] = {
      {"4 KB banks", 0x10, 2, 3, 2, 3},
      {"4 KB banks wrap", 0x10, 5, 7, 1, 3},
      {"8 KB: banks n and n+1", 0x00, 1, 0, 1, 2},
      {"8 KB wraps", 0x00, 3, 0, 3, 0},
      {"8 KB ignores register 2", 0x00, 2, 0, 2, 3},
  };
  for (const Case& c : cases) {
    load(1, 8, 2);
    serial(0x8000, c.control);
    serial(0xA000, c.reg1);
    serial(0xC000, c.reg2);
    EXPECT_EQ(chr4kAt(0x0000), c.at0000) << c.name;
    EXPECT_EQ(chr4kAt(0x1000), c.at1000) << c.name;
  }
}

TEST_F(Mmc1, Bit4OfTheCharacterRegistersSelectsTheUpperHalf) {
  load(1, 8, 16);  // 128 KB character ROM: 32 x 4 KB
  serial(0x8000, 0x10);
  // 0x13 has bit 4 set and 3 in the low bits: 16 + 3 = bank 19.
  serial(0xA000, 0x13);
  EXPECT_EQ(chr4kAt(0x0000), 19);
  EXPECT_EQ(mmc1().romSelectionReg0, 1);
  serial(0xC000, 0x12);
  EXPECT_EQ(chr4kAt(0x1000), 18);
  EXPECT_EQ(mmc1().romSelectionReg1, 1);
}

TEST_F(Mmc1, LargeCartridgesUseCharacterBit4ForTheProgramBank) {
  struct Case {
    const char* name;
    int prg16k;
    int control, reg1, reg2, bank;
    int at8000;
  };
  // The first row is the one that moves the bank away from its plain number: r0 = 1 gives base 1
  // << 3 = 8, and 2 + 2 * 8 = 18 is still below 32.
  const Case cases[] = {
      // 512 KB with 4 KB character switching: base = (r0 | r1 << 1) << 3, bank + 2 * base
      {"512 KB, r0", 32, 0x1C, 0x10, 0x00, 2, 18},
      {"512 KB, r1", 32, 0x1C, 0x00, 0x10, 2, 2},  // base 16: 2 + 32 wraps to 2
      {"512 KB, 8 KB character switching, r0", 32, 0x0C, 0x10, 0x00, 3, 3},  // base 16
      {"256 KB, r0", 16, 0x0C, 0x10, 0x00, 3, 3},  // base 8: 3 + 16 wraps to 3
      {"128 KB ignores r0", 8, 0x1C, 0x10, 0x00, 3, 3},
  };
  for (const Case& c : cases) {
    load(1, c.prg16k, 1);
    serial(0x8000, c.control);
    serial(0xA000, c.reg1);
    serial(0xC000, c.reg2);
    // The program bank goes last, so that the selection bits from both character registers are
    // already stored when it is worked out.
    serial(0xE000, c.bank);
    EXPECT_EQ(prg16kAt(0x8000), c.at8000) << c.name;
  }
}

TEST_F(Mmc1, ResetRestoresTheSerialAndModeFields) {
  // 0x13 = 10011 sets mirroring 3, area 0, size 0 and character size 1, each different from its
  // reset value. The single write after it leaves one bit in the port.
  serial(0x8000, 0x13);
  mmc1().write(0xE000, 1);
  mmc1().reset();
  EXPECT_EQ(mmc1().regBuffer, 0);
  EXPECT_EQ(mmc1().regBufferCounter, 0);
  EXPECT_EQ(mmc1().mirroring, 0);
  EXPECT_EQ(mmc1().prgSwitchingArea, 1);
  EXPECT_EQ(mmc1().prgSwitchingSize, 1);
  EXPECT_EQ(mmc1().vromSwitchingSize, 0);
}

TEST_F(Mmc1, SnapshotRecordFieldOrder) {
  MMAP1& m = mmc1();
  m.regBuffer = 3;
  m.regBufferCounter = 2;
  m.mirroring = 1;
  m.oneScreenMirroring = 4;
  m.prgSwitchingArea = 0;
  m.prgSwitchingSize = 1;
  m.vromSwitchingSize = 1;
  m.romSelectionReg0 = 1;
  m.romSelectionReg1 = 0;
  m.romBankSelect = 9;
  const KIROCore::Bytes rec = m.ToBytes();
  const std::vector<int> fields = {3, 2, 1, 4, 0, 1, 1, 1, 0, 9};
  ASSERT_EQ(rec.size(), 40u);
  for (size_t i = 0; i < fields.size(); i++) {
    // Each field takes four bytes, lowest first, so a small value sits in the first byte and the
    // other three are 0.
    EXPECT_EQ(rec[4 * i], fields[i]) << i;
    EXPECT_EQ(rec[4 * i + 1] | rec[4 * i + 2] | rec[4 * i + 3], 0) << i;
  }
  MMAP1 copy(&nes);
  ASSERT_TRUE(copy.FromBytes(rec));
  EXPECT_EQ(copy.ToBytes(), rec);
}

TEST_F(Mmc1, SnapshotRecordOutOfRangeIsRefusedWhole) {
  struct Case {
    int field, value;
  };
  // The unchanged fields hold 0 while reset() sets prgSwitchingArea to 1, so even a partly applied
  // record would show in that field.
  for (const Case& c : {Case{1, 5}, Case{1, -1}, Case{2, 4}, Case{4, 2}, Case{7, 1 << 20}, Case{8, -1}}) {
    KIROCore::BinaryWriter w;
    for (int i = 0; i < 10; i++) w.WriteInt(i == c.field ? c.value : 0);
    MMAP1 m(&nes);
    m.reset();
    EXPECT_FALSE(m.FromBytes(w.Data())) << c.field;
    EXPECT_EQ(m.prgSwitchingArea, 1) << "nothing applied, field " << c.field;
  }
  KIROCore::BinaryWriter shortRecord;
  // One integer is 4 bytes where the record needs 40; FromBytes reports this by returning false.
  shortRecord.WriteInt(1);
  MMAP1 m(&nes);
  EXPECT_FALSE(m.FromBytes(shortRecord.Data()));
}

}  // namespace
