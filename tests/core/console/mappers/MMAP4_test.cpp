#include "core/console/mappers/MMAP4.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "core/console/MapperFixture.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

using NesCore::CPU;
using NesCore::MMAP4;
using NesCore::ROM;

namespace {

class Mmc3 : public PelinorTest::MapperFixture {
 protected:
  void SetUp() override {
    MapperFixture::SetUp();
    load(4, 16, 2);  // 32 x 8 KB program, 16 x 1 KB character
    nes.cpu->irqRequested = false;
  }
  MMAP4& mmc3() { return static_cast<MMAP4&>(*nes.mmap); }
  std::vector<int> programLayout() {
    return {prg8kAt(0x8000), prg8kAt(0xA000), prg8kAt(0xC000), prg8kAt(0xE000)};
  }
  std::vector<int> characterLayout() {
    std::vector<int> v;
    for (int a = 0; a < 0x2000; a += 0x400) v.push_back(chr1kAt(a));
    return v;
  }
};

TEST_F(Mmc3, StartLayout) {
  EXPECT_EQ(programLayout(), (std::vector<int>{0, 1, 30, 31}));
  EXPECT_EQ(characterLayout(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
  EXPECT_TRUE(loadErrors.empty());  // battery RAM is the host's
}

TEST_F(Mmc3, ProgramCommands) {
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> writes;
    std::vector<int> layout;
  };
  const Case cases[] = {
      {"command 6 at 8000", {{0x8000, 6}, {0x8001, 7}}, {7, 1, 30, 31}},
      {"command 7 at A000", {{0x8000, 7}, {0x8001, 9}}, {0, 9, 30, 31}},
      {"bank number wraps", {{0x8000, 6}, {0x8001, 33}}, {1, 1, 30, 31}},
      {"bit 6 set: second-to-last bank to 8000 first", {{0x8000, 0x46}, {0x8001, 5}}, {30, 1, 5, 31}},
      {"bit 6 set takes effect only at a program command", {{0x8000, 0x46}}, {0, 1, 30, 31}},
      {"command 7 applies a pending layout change after its bank", {{0x8000, 0x47}, {0x8001, 3}}, {30, 3, 30, 31}},
      {"back to bit 6 clear", {{0x8000, 0x46}, {0x8001, 5}, {0x8000, 0x06}, {0x8001, 9}}, {9, 1, 30, 31}},
      {"character command leaves the change pending", {{0x8000, 0x42}, {0x8001, 3}, {0x8000, 0x46}, {0x8001, 4}},
       {30, 1, 4, 31}},
  };
  for (const Case& c : cases) {
    load(4, 16, 2);
    for (auto [a, v] : c.writes) mmc3().write(a, v);
    EXPECT_EQ(programLayout(), c.layout) << c.name;
  }
}

TEST_F(Mmc3, CharacterCommands) {
  struct Case {
    int select, arg;
    std::vector<int> layout;  // 1 KB banks at 0x0000, 0x0400, ... 0x1C00
  };
  const Case cases[] = {
      // bit 7 clear: 2 KB pairs low, 1 KB banks high
      {0x00, 8, {8, 9, 2, 3, 4, 5, 6, 7}},
      {0x01, 12, {0, 1, 12, 13, 4, 5, 6, 7}},
      {0x02, 10, {0, 1, 2, 3, 10, 5, 6, 7}},
      {0x03, 11, {0, 1, 2, 3, 4, 11, 6, 7}},
      {0x04, 14, {0, 1, 2, 3, 4, 5, 14, 7}},
      {0x05, 15, {0, 1, 2, 3, 4, 5, 6, 15}},
      // bit 7 set: the halves swap
      {0x80, 8, {0, 1, 2, 3, 8, 9, 6, 7}},
      {0x81, 12, {0, 1, 2, 3, 4, 5, 12, 13}},
      {0x82, 10, {10, 1, 2, 3, 4, 5, 6, 7}},
      {0x83, 11, {0, 11, 2, 3, 4, 5, 6, 7}},
      {0x84, 14, {0, 1, 14, 3, 4, 5, 6, 7}},
      {0x85, 15, {0, 1, 2, 15, 4, 5, 6, 7}},
      // bank numbers wrap at 16 x 1 KB
      {0x00, 31, {15, 0, 2, 3, 4, 5, 6, 7}},
      {0x05, 17, {0, 1, 2, 3, 4, 5, 6, 1}},
  };
  for (const Case& c : cases) {
    load(4, 16, 2);
    mmc3().write(0x8000, c.select);
    mmc3().write(0x8001, c.arg);
    EXPECT_EQ(characterLayout(), c.layout) << "select " << std::hex << c.select << " arg " << std::dec << c.arg;
  }
}

TEST_F(Mmc3, OnlyTheExactRegisterAddressesAct) {
  const std::vector<int> memBefore = mem();
  const auto tilesBefore = nes.ppu->ptTile;
  const int mirroringBefore = nes.ppu->currentMirroring;
  for (int a : {0x8002, 0x9FFF, 0xA002, 0xBFFF, 0xC002, 0xDFFF, 0xE002, 0xFFFF}) mmc3().write(a, 0x47);
  EXPECT_EQ(mem(), memBefore);
  EXPECT_EQ(nes.ppu->ptTile, tilesBefore);
  EXPECT_EQ(nes.ppu->currentMirroring, mirroringBefore);
  EXPECT_EQ(mmc3().command, 0);
  EXPECT_EQ(mmc3().prgAddressSelect, 0);
  EXPECT_EQ(mmc3().irqCounter, 0);
  EXPECT_EQ(mmc3().irqLatchValue, 0);
  EXPECT_EQ(mmc3().irqEnable, 0);
  EXPECT_TRUE(errors.empty());
}

TEST_F(Mmc3, MirroringAndTheUnimplementedRegister) {
  mmc3().write(0xA000, 1);
  EXPECT_EQ(nes.ppu->currentMirroring, ROM::HORIZONTAL_MIRRORING);
  mmc3().write(0xA000, 0xFE);
  EXPECT_EQ(nes.ppu->currentMirroring, ROM::VERTICAL_MIRRORING);
  mmc3().write(0xA001, 0x80);
  EXPECT_EQ(errors, std::vector<std::string>{"not implemented 4"});
}

TEST_F(Mmc3, WritesBelowTheCartridgeSpaceReachMemory) {
  mmc3().write(0x6000, 0x12);
  mmc3().write(0x0803, 0x34);
  EXPECT_EQ(mem()[0x6000], 0x12);
  EXPECT_EQ(mem()[0x0003], 0x34);
}

TEST_F(Mmc3, ScanlineCounterRequestsAfterCounterPlusOneClocks) {
  struct Case {
    int counter, latch;
    int first, second;  // clocks to the first request, then from it to the next
  };
  for (const Case& c : {Case{0, 0, 1, 1}, Case{0, 3, 1, 4}, Case{5, 2, 6, 3}, Case{255, 0, 256, 1}}) {
    load(4, 16, 2);
    mmc3().write(0xC000, c.counter);
    mmc3().write(0xC001, c.latch);
    mmc3().write(0xE001, 0);
    int clocks[2] = {0, 0};
    for (int& n : clocks) {
      nes.cpu->irqRequested = false;
      while (!nes.cpu->irqRequested && n < 1000) {
        mmc3().clockIrqCounter();
        n++;
      }
      EXPECT_EQ(nes.cpu->irqType, CPU::IRQ_NORMAL);
    }
    EXPECT_EQ(clocks[0], c.first) << c.counter << "/" << c.latch;
    EXPECT_EQ(clocks[1], c.second) << c.counter << "/" << c.latch;
    EXPECT_EQ(mmc3().irqCounter, c.latch) << "reloaded from the latch";
  }
}

TEST_F(Mmc3, DisabledCounterStandsStill) {
  mmc3().write(0xC000, 2);
  mmc3().write(0xE001, 0);
  mmc3().write(0xE000, 0);
  for (int i = 0; i < 10; i++) mmc3().clockIrqCounter();
  EXPECT_EQ(mmc3().irqCounter, 2);
  EXPECT_FALSE(nes.cpu->irqRequested);
}

TEST_F(Mmc3, APendingRequestIsNotReplaced) {
  nes.cpu->requestIrq(CPU::IRQ_NMI);
  mmc3().write(0xE001, 0);
  mmc3().clockIrqCounter();
  EXPECT_EQ(nes.cpu->irqType, CPU::IRQ_NMI);
  EXPECT_EQ(mmc3().irqCounter, 0) << "the counter still reloads";
}

TEST_F(Mmc3, StateSurvivesConsoleReset) {
  mmc3().write(0xC001, 7);
  mmc3().write(0xE001, 0);
  mmc3().write(0x8000, 0xC3);
  nes.reset();
  EXPECT_EQ(mmc3().irqLatchValue, 7);
  EXPECT_EQ(mmc3().irqEnable, 1);
  EXPECT_EQ(mmc3().command, 3);
  EXPECT_EQ(mmc3().chrAddressSelect, 1);
}

TEST_F(Mmc3, SnapshotRecordFieldOrder) {
  MMAP4& m = mmc3();
  m.command = 6;
  m.prgAddressSelect = 1;
  m.chrAddressSelect = 0;
  m.pageNumber = 77;
  m.irqCounter = 200;
  m.irqLatchValue = 12;
  m.irqEnable = 1;
  m.prgAddressChanged = true;
  const KIROCore::Bytes expected = {6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 77, 0, 0, 0, 200,
                                    0, 0, 0, 12, 0, 0, 0, 1, 0, 0, 0, 1};
  EXPECT_EQ(m.ToBytes(), expected);
  MMAP4 copy(&nes);
  ASSERT_TRUE(copy.FromBytes(expected));
  EXPECT_EQ(copy.ToBytes(), expected);
}

TEST_F(Mmc3, SnapshotRecordOutOfRangeIsRefusedWhole) {
  struct Case {
    int field, value;
  };
  for (const Case& c : {Case{0, 8}, Case{1, 2}, Case{4, -1}, Case{4, 256}, Case{5, 1 << 30}, Case{6, 3}}) {
    KIROCore::BinaryWriter w;
    for (int i = 0; i < 7; i++) w.WriteInt(i == c.field ? c.value : 1);
    w.WriteBool(true);
    MMAP4 m(&nes);
    EXPECT_FALSE(m.FromBytes(w.Data())) << c.field;
    EXPECT_EQ(m.irqLatchValue, 0) << "nothing applied, field " << c.field;
    EXPECT_EQ(m.command, 0) << "nothing applied, field " << c.field;
  }
}

}  // namespace
