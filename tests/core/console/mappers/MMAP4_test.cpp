/*
 * Checks the MMAP4 cartridge mapper: bank switching by command, mirroring, the scanline interrupt
 * counter and the snapshot record. A write to 0x8000 picks a command and layout bits, and the
 * following write to 0x8001 carries it out, so these writes come in pairs and their order matters.
 * The interrupt tests load the latch, clear the counter, enable requests and then call
 * clockIrqCounter() by hand, watching both the mapper's line and the CPU's request. Bank results
 * are compared as whole layouts, which also catches windows that should have stayed put.
 */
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
    // Cleared so that a request already standing is not taken for one raised by the counter.
    nes.cpu->irqRequested = false;
  }
  MMAP4& mmc3() { return static_cast<MMAP4&>(*nes.mmap); }
  std::vector<int> programLayout() {
    return {prg8kAt(0x8000), prg8kAt(0xA000), prg8kAt(0xC000), prg8kAt(0xE000)};
  }
  // One entry per 1 KB window, eight in all, so a 2 KB command shows up as two neighbouring
  // entries.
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
  // Bit 6 of the select byte only marks a layout change; the next program command performs it. For
  // 0x46 then 5, bank 30 moves to 0x8000 and bank 5 goes to 0xC000. Going back with 0x06 then 9
  // returns 30 to 0xC000 and puts 9 at 0x8000. Numbers wrap at 32 banks, so 33 gives 1.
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
  // Bit 7 redirects only the command being run, by 0x1000; banks already in the other windows do
  // not move. A 2 KB command wraps each of its halves separately: 31 gives 31 mod 16 = 15, then 32
  // mod 16 = 0.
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

// The board decodes A15-A13 and A0 only: every address of an 8 KB range reaches the
// register of its parity, exactly as the first two addresses do.
TEST_F(Mmc3, RegistersDecodeByA15ToA13AndA0) {
  struct Write {
    int address, value;
  };
  // Reaches both layout bits, mirroring, latch, counter clear and enable. 0xA001 is left out
  // because it logs an error, and the log must stay empty here.
  const std::vector<Write> writes = {{0x8000, 0x46}, {0x8001, 5},    {0x8000, 0x82}, {0x8001, 9}, {0xA000, 1},
                                     {0xC000, 7},    {0xC001, 0},    {0xE001, 0},    {0xE000, 0}, {0xE001, 0}};
  // Gathers what the writes can affect into one list: CPU memory, the identity of each pattern
  // tile, the mirroring and the mapper's own fields. One comparison then covers them together.
  const auto state = [this] {
    std::vector<int> s = mem();
    for (const auto& t : nes.ppu->ptTile) s.push_back(t->Id);
    MMAP4& m = mmc3();
    for (int v : {nes.ppu->currentMirroring, m.command, m.prgAddressSelect, m.chrAddressSelect, m.irqCounter,
                  m.irqLatchValue, m.irqEnable})
      s.push_back(v);
    return s;
  };
  for (const Write& w : writes) mmc3().write(w.address, w.value);
  const std::vector<int> direct = state();
  // The offsets are even and below 0x2000, so A0 and A15-A13 survive the addition: 0x8001 + 0x1FFE
  // = 0x9FFF.
  for (int mirror : {0x1FFE, 0x0F32, 0x0002}) {
    load(4, 16, 2);
    for (const Write& w : writes) mmc3().write(w.address + mirror, w.value);
    EXPECT_EQ(state(), direct) << "mirror offset " << mirror;
  }
  EXPECT_TRUE(errors.empty());
}

TEST_F(Mmc3, MirroringAndTheUnimplementedRegister) {
  mmc3().write(0xA000, 1);
  EXPECT_EQ(nes.ppu->currentMirroring, ROM::HORIZONTAL_MIRRORING);
  // Only bit 0 counts: it is clear in 0xFE, which gives vertical despite the seven set bits.
  mmc3().write(0xA000, 0xFE);
  EXPECT_EQ(nes.ppu->currentMirroring, ROM::VERTICAL_MIRRORING);
  mmc3().write(0xA001, 0x80);
  EXPECT_EQ(errors, std::vector<std::string>{"not implemented 4"});
}

TEST_F(Mmc3, WritesBelowTheCartridgeSpaceReachMemory) {
  mmc3().write(0x6000, 0x12);
  // Work memory repeats every 0x800 bytes, so 0x0803 lands on 0x0003.
  mmc3().write(0x0803, 0x34);
  EXPECT_EQ(mem()[0x6000], 0x12);
  EXPECT_EQ(mem()[0x0003], 0x34);
}

// $C000 holds the reload value and $C001 clears the counter, which then reloads at the next
// clock; a zero counter reloads, any other counts down, and reaching zero with interrupts
// enabled raises the request: the first one latch + 1 clocks after $C001, then every
// latch + 1 clocks (every clock with a latch of 0).
TEST_F(Mmc3, ScanlineCounterReloadsAtZeroAndRequestsOnReachingIt) {
  struct Case {
    int latch;
    int first, second;  // clocks to the first request, then from it to the next
  };
  // With latch 3 the clocks leave 3, 2, 1, 0, so the request comes on the fourth, and the next
  // round takes the same four. With latch 0 each clock reloads to 0 and requests again.
  for (const Case& c : {Case{0, 1, 1}, Case{3, 4, 4}, Case{1, 2, 2}, Case{255, 256, 256}}) {
    load(4, 16, 2);
    mmc3().write(0xC000, c.latch);
    mmc3().write(0xC001, 0x5A);  // any value
    mmc3().write(0xE001, 0);
    int clocks[2] = {0, 0};
    for (int& n : clocks) {
      // The loop below stops on this flag, so it has to be cleared or the second round would end
      // at 0 clocks.
      nes.cpu->irqRequested = false;
      mmc3().pageNumber = 0;
      // The limit lies well above the longest expected wait of 256, so a request that never comes
      // fails the test instead of hanging it.
      while (!nes.cpu->irqRequested && n < 1000) {
        mmc3().clockIrqCounter();
        n++;
      }
      EXPECT_EQ(nes.cpu->irqType, CPU::IRQ_NORMAL);
      EXPECT_TRUE(mmc3().irqLine());
    }
    EXPECT_EQ(clocks[0], c.first) << "latch " << c.latch;
    EXPECT_EQ(clocks[1], c.second) << "latch " << c.latch;
    EXPECT_EQ(mmc3().irqCounter, 0) << "the request comes when the counter reaches 0";
  }
}

TEST_F(Mmc3, CounterRunsWhileInterruptsAreDisabled) {
  mmc3().write(0xC000, 2);
  mmc3().write(0xC001, 0);
  mmc3().write(0xE001, 0);
  // Disabled again before the first clock: the third clock brings the counter to 0, yet no request
  // may follow.
  mmc3().write(0xE000, 0);
  const int want[] = {2, 1, 0, 2, 1};
  for (int w : want) {
    mmc3().clockIrqCounter();
    EXPECT_EQ(mmc3().irqCounter, w);
  }
  EXPECT_FALSE(nes.cpu->irqRequested);
  EXPECT_FALSE(mmc3().irqLine());
}

TEST_F(Mmc3, E000ReleasesTheInterruptLine) {
  // A latch of 0 makes the very first clock raise the request.
  mmc3().write(0xC000, 0);
  mmc3().write(0xC001, 0);
  mmc3().write(0xE001, 0);
  mmc3().clockIrqCounter();
  EXPECT_TRUE(mmc3().irqLine());
  EXPECT_TRUE(nes.cpu->irqLineHeld());
  mmc3().write(0xE001, 0);  // enabling again does not acknowledge
  EXPECT_TRUE(mmc3().irqLine());
  mmc3().write(0xE000, 0);
  EXPECT_FALSE(mmc3().irqLine());
  EXPECT_FALSE(nes.cpu->irqLineHeld());
}

TEST_F(Mmc3, APendingRequestIsNotReplaced) {
  // The latch is still 0, so the clock below would request a normal interrupt; the NMI already
  // waiting must keep its place.
  nes.cpu->requestIrq(CPU::IRQ_NMI);
  mmc3().write(0xE001, 0);
  mmc3().clockIrqCounter();
  EXPECT_EQ(nes.cpu->irqType, CPU::IRQ_NMI);
  EXPECT_EQ(mmc3().irqCounter, 0) << "the counter still reloads";
}

TEST_F(Mmc3, StateSurvivesConsoleReset) {
  mmc3().write(0xC000, 7);
  mmc3().write(0xE001, 0);
  // 0xC3 holds command 3 with bits 6 and 7 set; bit 7 is what chrAddressSelect shows after the
  // reset.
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
  m.pageNumber = 1;
  m.irqCounter = 200;
  m.irqLatchValue = 12;
  m.irqEnable = 1;
  m.prgAddressChanged = true;
  // Seven integers of four bytes, lowest byte first, then one byte for the flag: 29 bytes.
  const KIROCore::Bytes expected = {6, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 200,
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
  for (const Case& c : {Case{0, 8}, Case{1, 2}, Case{3, 4}, Case{4, -1}, Case{4, 256}, Case{5, 1 << 30}, Case{6, 3}}) {
    KIROCore::BinaryWriter w;
    // The other fields hold 1 while a new mapper has latch and command 0, so a field applied
    // before the bad one was found would be seen.
    for (int i = 0; i < 7; i++) w.WriteInt(i == c.field ? c.value : 1);
    w.WriteBool(true);
    MMAP4 m(&nes);
    EXPECT_FALSE(m.FromBytes(w.Data())) << c.field;
    EXPECT_EQ(m.irqLatchValue, 0) << "nothing applied, field " << c.field;
    EXPECT_EQ(m.command, 0) << "nothing applied, field " << c.field;
  }
}

}  // namespace
