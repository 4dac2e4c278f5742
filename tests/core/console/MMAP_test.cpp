/*
 * Checks how the console's memory map decodes reads and writes, and which cartridge bank ends up
 * behind each address. The tests load a small generated cartridge through the fixture, drive the
 * current mapper with plain loads, writes or direct bank loader calls, and then look at processor
 * memory, video memory and the tile table. Banks are recognised by their contents or tile
 * identity, so expected values are bank numbers, not bytes. Later parts run the simple mappers
 * from a table, check the errors for unusable cartridges, run assembled 6502 programs, and finish
 * with pseudo-random writes to ten mappers.
 */
#include "core/console/MMAP.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "core/console/MapperFixture.h"
#include "core/console/TestRomRunner.h"

using NesCore::CONTROLLER;
using NesCore::ROM;

namespace {

// Each test starts on mapper 0 with two 16 KB program banks and one 8 KB character bank. A test
// that needs another shape calls load() again, which replaces this cartridge.
class MemoryMap : public PelinorTest::MapperFixture {
 protected:
  void SetUp() override {
    // The base class installs the error callback, so it has to run before load(): messages logged
    // while loading are then caught and moved to loadErrors, and errors is empty when the test
    // body starts.
    MapperFixture::SetUp();
    load(0, 2, 1);
  }
  // Bit 0 going from 1 to 0 rewinds both joypad ports to step 0, so the next read of either port
  // gives button A.
  void strobe() {
    mmap().write(0x4016, 1);
    mmap().write(0x4016, 0);
  }
};

// ---- joypad ports ----

TEST_F(MemoryMap, JoypadReadSequenceOfBothPorts) {
  nes.controllers[0].buttonDown(CONTROLLER::BUTTON_A);
  nes.controllers[0].buttonDown(CONTROLLER::BUTTON_RIGHT);
  nes.controllers[1].buttonDown(CONTROLLER::BUTTON_START);
  strobe();
  // 24 steps: A B Select Start Up Down Left Right, 0 x11, 1, 0 x4; then it starts over.
  const std::vector<int> port1 = {0x41, 0x40, 0x40, 0x40, 0x40, 0x40, 0x40, 0x41, 0, 0, 0, 0, 0,
                                  0,    0,    0,    0,    0,    0,    1,    0,    0, 0, 0, 0x41};
  // Bit 3 is the idle light gun, seen in every step: button steps give 0x40 + 8, and the later
  // steps keep the 8 without the 0x40. Start is the fourth button, hence 0x49 at index 3. The lone
  // 1 comes at index 19, as on port 1.
  const std::vector<int> port2 = {0x48, 0x48, 0x48, 0x49, 0x48, 0x48, 0x48, 0x48, 8, 8, 8, 8, 8,
                                  8,    8,    8,    8,    8,    8,    9,    8,    8, 8, 8, 0x48};
  // The lists have 25 entries, one more than the 24 steps, so the last pair proves the wrap back
  // to A. Reading the ports in turn also shows that each keeps its own step.
  for (size_t i = 0; i < port1.size(); i++) {
    EXPECT_EQ(mmap().load(0x4016), port1[i]) << "port 1 read " << i + 1;
    EXPECT_EQ(mmap().load(0x4017), port2[i]) << "port 2 read " << i + 1;
  }
}

TEST_F(MemoryMap, OnlyAFallingStrobeEdgeRewinds) {
  nes.controllers[0].buttonDown(CONTROLLER::BUTTON_A);
  struct Case {
    const char* name;
    std::vector<int> writes;  // to 0x4016 after three reads
    // Three reads leave both ports at step 3. Without a falling edge of bit 0 the step stays 3,
    // without a rewind; with one it becomes 0.
    int expectedStep;         // step of the next read
    int expectedRead;         // what the next read of port 1 gives
  };
  // Only bit 0 counts. Writing 3 then 2 takes it from 1 to 0 and rewinds, while 2 then 0 leaves it
  // at 0 throughout. At step 3 the read is Start, which is released, so it gives 0x40; after a
  // rewind it is the held A, 0x41.
  const Case cases[] = {
      {"1 then 0", {1, 0}, 0, 0x41},
      {"0 twice", {0, 0}, 3, 0x40},
      {"1 alone: strobe high, button A", {1}, 3, 0x41},
      {"1, 1, 0", {1, 1, 0}, 0, 0x41},
      {"3 then 2 (bit 0 only)", {3, 2}, 0, 0x41},
      {"2 then 0", {2, 0}, 3, 0x40},
  };
  for (const Case& c : cases) {
    strobe();
    for (int i = 0; i < 3; i++) {
      mmap().load(0x4016);
      mmap().load(0x4017);
    }
    for (int w : c.writes) mmap().write(0x4016, w);
    // The steps are compared before the read below, because a read with the strobe low moves the
    // step on.
    EXPECT_EQ(mmap().joy1StrobeState, c.expectedStep) << c.name;
    EXPECT_EQ(mmap().joy2StrobeState, c.expectedStep) << c.name;
    EXPECT_EQ(mmap().load(0x4016), c.expectedRead) << c.name;
    // The case that writes a single 1 leaves the strobe high; this ends every case with bit 0 low.
    mmap().write(0x4016, 0);
  }
}

// While the strobe bit is 1 the standard controller reloads continuously: every read of
// either port gives button A and the sequence does not advance.
TEST_F(MemoryMap, StrobeHighReadsButtonAWithoutAdvancing) {
  nes.controllers[1].buttonDown(CONTROLLER::BUTTON_A);
  mmap().write(0x4016, 1);
  for (int i = 0; i < 10; i++) {
    EXPECT_EQ(mmap().load(0x4016), 0x40) << i;  // joypad 1's A released
    EXPECT_EQ(mmap().load(0x4017), 0x49) << i;  // joypad 2's A held, light gun idle
  }
  nes.controllers[0].buttonDown(CONTROLLER::BUTTON_A);
  EXPECT_EQ(mmap().load(0x4016), 0x41);  // the button as it is now
  EXPECT_EQ(mmap().joy1StrobeState, 0);
  EXPECT_EQ(mmap().joy2StrobeState, 0);
  mmap().write(0x4016, 0);
  EXPECT_EQ(mmap().load(0x4016), 0x41);  // A, then the sequence goes on
  EXPECT_EQ(mmap().load(0x4016), 0x40);  // B
}

TEST_F(MemoryMap, LightGunBitsOfPort2) {
  struct Case {
    const char* name;
    int x, y;
    bool fired;
    bool white;
    // The value is 0x40, plus 0x08 while the gun sees no light, plus 0x10 while the trigger is
    // down. Fired without light gives 0x40 + 0x08 + 0x10 = 0x58; aimed at white and fired gives
    // 0x40 + 0x10 = 0x50.
    int expected;  // with joypad 2's A released
  };
  const Case cases[] = {
      {"idle", 0, 0, false, false, 0x48},
      {"fired, not aimed", 0, 0, true, false, 0x58},
      {"aimed at a dark pixel", 10, 20, false, false, 0x48},
      {"aimed at a white pixel", 10, 20, false, true, 0x40},
      {"aimed at white and fired", 10, 20, true, true, 0x50},
      {"only x set", 10, 0, false, true, 0x48},
      {"aimed outside the picture", 300, 500, false, false, 0x48},
      {"aimed at negative coordinates", -4, -9, false, false, 0x48},
  };
  for (const Case& c : cases) {
    // The picture buffer outlives a case, so a white pixel from the previous one has to be painted
    // over first.
    std::fill(nes.ppu->buffer.begin(), nes.ppu->buffer.end(), 0x000000FFu);
    // Row 20, column 10 of a picture 256 pixels wide is index 20 * 256 + 10 = 5130, the very point
    // the aimed cases use.
    if (c.white) nes.ppu->buffer.at(20 * 256 + 10) = 0xFFFFFFFFu;
    nes.zapperMove(c.x, c.y);
    if (c.fired)
      nes.zapperFireDown();
    else
      nes.zapperFireUp();
    // Back to step 0, so that bit 0 of the read belongs to joypad 2's released A in every case.
    strobe();
    EXPECT_EQ(mmap().load(0x4017), c.expected) << c.name;
  }
}

// ---- address decoding ----

TEST_F(MemoryMap, ReadDecoding) {
  // The cells are filled directly in processor memory, so the test depends on read decoding alone
  // and not on write().
  mem()[0x0005] = 0x11;
  mem()[0x07FF] = 0x22;
  mem()[0x2000] = 0x33;
  mem()[0x2001] = 0x44;
  mem()[0x4018] = 0x55;
  mem()[0x6000] = 0x66;
  struct Case {
    int address;
    int expected;
  };
  // Work RAM repeats every 0x800 bytes: 0x1805 & 0x7FF = 0x005. The picture registers repeat every
  // 8 bytes: 0x3FF9 & 7 = 1 reads the cell of 0x2001, and 0x3FFE & 7 = 6 gives 0 just like 0x2006.
  // From 0x4018 on, plain memory answers.
  const Case cases[] = {
      {0x0005, 0x11}, {0x0805, 0x11}, {0x1805, 0x11}, {0x1FFF, 0x22}, {0x10005, 0x11},  // masked to 16 bits
      {0x2000, 0x33}, {0x2001, 0x44}, {0x2008, 0x33}, {0x3FF9, 0x44}, {0x2003, 0},      {0x2005, 0},
      {0x2006, 0},    {0x3FFE, 0},    {0x4000, 0},    {0x4014, 0},    {0x4018, 0x55},   {0x6000, 0x66},
      {0x8000, 0},  // the first byte of bank 0 holds its number
  };
  for (const Case& c : cases) EXPECT_EQ(mmap().load(c.address), c.expected) << std::hex << c.address;
}

// regLoad() is called directly here, so it meets addresses that load() would serve from memory.
// 0x4018 shows the difference: load() returns the stored byte, regLoad() returns 0. Negative
// addresses must give 0 too.
TEST_F(MemoryMap, RegisterReadsOutsideTheirBlocksAreZero) {
  for (int a : {-1, -0x8000, 0x0000, 0x1FFF, 0x4018, 0x4FFF, 0x5000, 0x6000, 0xFFFF})
    EXPECT_EQ(mmap().regLoad(a), 0) << a;
}

TEST_F(MemoryMap, WriteDecoding) {
  mmap().write(0x0801, 0x12);
  EXPECT_EQ(mem()[0x0001], 0x12);
  mmap().write(0x1FFF, 0x13);
  EXPECT_EQ(mem()[0x07FF], 0x13);
  mmap().write(0x2008, 0x14);  // mirror of 0x2000
  EXPECT_EQ(mem()[0x2000], 0x14);
  mmap().write(0x3FF9, 0x15);  // mirror of 0x2001
  EXPECT_EQ(mem()[0x2001], 0x15);
  // A mirrored write is stored in the base cell only; the cells of the other mirrors stay as they
  // were.
  EXPECT_EQ(mem()[0x2009], 0);
  mmap().write(0x6000, 0x16);
  EXPECT_EQ(mem()[0x6000], 0x16);
  // Program ROM is read-only: a write to the cartridge space changes nothing.
  const int program = mem()[0x8000];
  // Inverting all bits guarantees a value different from the stored one, so a write that got
  // through could not go unnoticed.
  mmap().write(0x8000, program ^ 0xFF);
  mmap().write(0xFFFF, 0x17);
  EXPECT_EQ(mem()[0x8000], program);
  EXPECT_NE(mem()[0xFFFF], 0x17);
  mmap().writelow(0x0802, 0x18);
  EXPECT_EQ(mem()[0x0002], 0x18);
}

// Games clear all video memory from $0000 at start: on character ROM that changes nothing,
// neither the video memory nor the shared tiles; character RAM takes the bytes.
TEST_F(MemoryMap, PatternWritesReachOnlyCharacterRam) {
  // One character bank means character ROM, zero means character RAM. Both rounds do the same
  // writes and differ only in what may change.
  for (const int chr8k : {1, 0}) {
    load(0, 2, chr8k);
    NesCore::PPU& ppu = *nes.ppu;
    const std::vector<int> vram = ppu.vramMem;
    // This copies the tile pointers, not the tiles. Comparing them later shows that no slot was
    // given another tile object, also in the RAM round, where the pixels themselves change.
    const auto tiles = ppu.ptTile;
    const auto pixels = ppu.ptTile[0]->pix;
    mmap().write(0x2006, 0x00);
    mmap().write(0x2006, 0x00);
    // 32 bytes fill two tiles of 16 bytes each, tiles 0 and 1, with both bit planes all ones.
    for (int i = 0; i < 32; i++) mmap().write(0x2007, 0xFF);
    EXPECT_EQ(ppu.ptTile, tiles) << chr8k;
    if (chr8k > 0) {
      EXPECT_EQ(ppu.vramMem, vram);
      EXPECT_EQ(ppu.ptTile[0]->pix, pixels);
      EXPECT_TRUE(ppu.ptTile[0]->isOriginal);
    } else {
      EXPECT_EQ(ppu.vramMem[0x0000], 0xFF);
      EXPECT_EQ(ppu.vramMem[0x001F], 0xFF);
      // A pixel takes one bit from each plane, so 0xFF in both planes gives colour 3.
      EXPECT_EQ(ppu.ptTile[1]->pix[0], 3);
    }
    EXPECT_EQ(ppu.vramAddress, 0x0020);  // the address steps either way
  }
}

TEST_F(MemoryMap, MirrorOfTheAddressRegisterReachesThePictureUnit) {
  // 0x3456 & 7 = 6: two writes set the picture unit's address.
  mmap().write(0x3456, 0x21);
  // The first write is the high byte and the second the low byte: 0x21, then 0x08, make 0x2108.
  mmap().write(0x3456, 0x08);
  EXPECT_EQ(nes.ppu->vramAddress, 0x2108);
}

// Reads and writes differ here: load() masks its address to 16 bits (0x10005 reads 0x0005), while
// write() throws for anything above 0xFFFF.
TEST_F(MemoryMap, WriteOutsideTheAddressSpaceIsRefused) {
  EXPECT_THROW(mmap().write(0x10000, 1), std::runtime_error);
  EXPECT_THROW(mmap().write(0x7FFFFFFF, 1), std::runtime_error);
}

TEST_F(MemoryMap, ResetClearsJoypadAndLightGunState) {
  mmap().write(0x4016, 1);
  mmap().load(0x4016);
  mmap().load(0x4017);
  nes.zapperMove(5, 6);
  nes.zapperFireDown();
  // The strobe bit, the aim at (5, 6) and the pulled trigger set above must leave no trace after
  // this call, without loading the cartridge again.
  mmap().reset();
  EXPECT_EQ(mmap().joy1StrobeState, 0);
  EXPECT_EQ(mmap().joy2StrobeState, 0);
  EXPECT_EQ(mmap().joypadLastWrite, 0);
  EXPECT_EQ(mmap().zapperX, 0);
  EXPECT_EQ(mmap().zapperY, 0);
  EXPECT_FALSE(mmap().zapperFired);
}

// ---- mapper 0 start layout ----

TEST_F(MemoryMap, StartLayoutOfTwoProgramBanks) {
  EXPECT_EQ(prg16kAt(0x8000), 0);
  EXPECT_EQ(prg16kAt(0xC000), 1);
  EXPECT_EQ(chr4kAt(0x0000), 0);
  EXPECT_EQ(chr4kAt(0x1000), 1);
}

// With one 16 KB bank, both halves of the cartridge space show the same 8 KB banks 0 and 1, so the
// probe reports 16 KB bank 0 twice.
TEST_F(MemoryMap, SingleProgramBankIsMirroredAtC000) {
  load(0, 1, 1);
  EXPECT_EQ(prg16kAt(0x8000), 0);
  EXPECT_EQ(prg16kAt(0xC000), 0);
}

TEST_F(MemoryMap, WithoutCharacterRomThePatternMemoryStays) {
  load(0, 1, 0);
  // The picture unit's own pattern memory and tiles: nothing of a cartridge copied in.
  for (int i = 0; i < 0x2000; i++) ASSERT_EQ(nes.ppu->vramMem[i], 0) << i;
  // This marker lies in the range of the loads to 0x0000, so a copy by one of them would overwrite
  // it. The 2 KB and 1 KB loads go to 0x0800 and 0x0400, where a change would show in the tile
  // table compared below.
  nes.ppu->vramMem[0x0040] = 0x99;
  const auto before = nes.ppu->ptTile;
  mmap().loadCHRROM();
  mmap().loadVromBank(1, 0x0000);
  mmap().load8kVromBank(1, 0x0000);
  mmap().load2kVromBank(1, 0x0800);
  mmap().load1kVromBank(1, 0x0400);
  EXPECT_EQ(nes.ppu->vramMem[0x0040], 0x99);
  EXPECT_EQ(nes.ppu->ptTile, before);
}

TEST_F(MemoryMap, LoadRomRequestsResetAndLeavesBatteryRamToTheHost) {
  // Cleared first, so that a request found afterwards can only come from the loadROM() call.
  nes.cpu->irqRequested = false;
  mmap().loadROM();
  EXPECT_TRUE(errors.empty());
  EXPECT_TRUE(nes.cpu->irqRequested);
  EXPECT_EQ(nes.cpu->irqType, NesCore::CPU::IRQ_RESET);
}

// ---- bank loaders ----

TEST_F(MemoryMap, ProgramBankLoadersReduceModuloTheBankCount) {
  load(0, 4, 2);  // 4 x 16 KB, 8 x 8 KB
  struct Case {
    const char* name;
    void (NesCore::MMAP::*op)(int, int);
    int bank, address;
    // Expected banks are in 8 KB units whatever unit the loader takes, because that is what
    // prg8kAt() recognises. A 16 KB bank n is 8 KB banks 2n and 2n + 1.
    std::vector<std::pair<int, int>> expected;  // (address, 8 KB bank)
  };
  // The number is reduced in the loader's own unit. 16 KB bank 5 % 4 = 1 gives 8 KB banks 2 and 3;
  // 32 KB bank 3 % 2 = 1 gives 4 to 7; 8 KB bank 255 % 8 = 7. The last case also shows that a bank
  // may be placed at 0x6000, below the usual program space.
  const Case cases[] = {
      {"16 KB bank 5", &NesCore::MMAP::loadRomBank, 5, 0x8000, {{0x8000, 2}, {0xA000, 3}}},
      {"16 KB bank 2 at C000", &NesCore::MMAP::loadRomBank, 2, 0xC000, {{0xC000, 4}, {0xE000, 5}}},
      {"32 KB bank 3", &NesCore::MMAP::load32kRomBank, 3, 0x8000, {{0x8000, 4}, {0xA000, 5}, {0xC000, 6}, {0xE000, 7}}},
      {"32 KB bank 1", &NesCore::MMAP::load32kRomBank, 1, 0x8000, {{0x8000, 4}, {0xC000, 6}}},
      {"8 KB bank 9", &NesCore::MMAP::load8kRomBank, 9, 0xA000, {{0xA000, 1}}},
      {"8 KB bank 14", &NesCore::MMAP::load8kRomBank, 14, 0xE000, {{0xE000, 6}}},
      {"8 KB bank 255", &NesCore::MMAP::load8kRomBank, 255, 0x6000, {{0x6000, 7}}},
  };
  // All cases run on one cartridge, so windows filled by earlier cases stay mapped. Each case
  // therefore checks only addresses its own loader has just written.
  for (const Case& c : cases) {
    (mmap().*c.op)(c.bank, c.address);
    for (auto [address, bank] : c.expected) EXPECT_EQ(prg8kAt(address), bank) << c.name << " at " << std::hex << address;
  }
}

TEST_F(MemoryMap, CharacterBankLoadersReduceModuloTheBankCount) {
  load(0, 1, 2);  // 4 x 4 KB = 16 x 1 KB
  struct Case {
    const char* name;
    void (NesCore::MMAP::*op)(int, int);
    int bank, address;
    std::vector<std::pair<int, int>> expected;  // (picture address, 1 KB bank)
  };
  // Again reduced in the loader's unit: 4 KB bank 5 % 4 = 1 is 1 KB banks 4 to 7, and 2 KB bank 11
  // % 8 = 3 is 6 and 7. The 8 KB loader counts in 4 KB banks and reduces each half by itself: from
  // bank 3 the lower half is bank 3 (12 to 15) and the upper wraps to bank 0 (0 to 3).
  const Case cases[] = {
      {"4 KB bank 5 at 1000", &NesCore::MMAP::loadVromBank, 5, 0x1000, {{0x1000, 4}, {0x1400, 5}, {0x1800, 6}, {0x1C00, 7}}},
      {"8 KB from 4 KB bank 3", &NesCore::MMAP::load8kVromBank, 3, 0x0000, {{0x0000, 12}, {0x0C00, 15}, {0x1000, 0}, {0x1C00, 3}}},
      {"2 KB bank 11 at 0800", &NesCore::MMAP::load2kVromBank, 11, 0x0800, {{0x0800, 6}, {0x0C00, 7}}},
      {"2 KB bank 8", &NesCore::MMAP::load2kVromBank, 8, 0x1000, {{0x1000, 0}, {0x1400, 1}}},
      {"1 KB bank 17 at 1C00", &NesCore::MMAP::load1kVromBank, 17, 0x1C00, {{0x1C00, 1}}},
      {"1 KB bank 14", &NesCore::MMAP::load1kVromBank, 14, 0x0400, {{0x0400, 14}}},
  };
  for (const Case& c : cases) {
    (mmap().*c.op)(c.bank, c.address);
    for (auto [address, bank] : c.expected) EXPECT_EQ(chr1kAt(address), bank) << c.name << " at " << std::hex << address;
  }
}

TEST_F(MemoryMap, LoadedTilesAreTheCartridgesOwnObjects) {
  load(0, 1, 2);
  mmap().loadVromBank(5, 0x1000);
  // Bank 5 % 4 = 1, and slot 256 is the tile at 0x1000 (0x1000 >> 4). Comparing raw pointers
  // proves that the picture unit shares the cartridge's tiles instead of holding equal copies.
  for (int i = 0; i < 256; i++) ASSERT_EQ(nes.ppu->ptTile[256 + i].get(), rom().vromTile[1][i].get()) << i;
}

// In C++ the remainder keeps the sign, -1 % 4 being -1, so the modulo alone would not bring a
// negative bank number into range. The loaders have to throw.
TEST_F(MemoryMap, NegativeBankNumbersAreRefused) {
  EXPECT_THROW(mmap().loadRomBank(-1, 0x8000), std::runtime_error);
  EXPECT_THROW(mmap().load8kRomBank(-3, 0x8000), std::runtime_error);
  EXPECT_THROW(mmap().loadVromBank(-1, 0x0000), std::runtime_error);
  EXPECT_THROW(mmap().load1kVromBank(-5, 0x0000), std::runtime_error);
}

// A mapper's own bank arithmetic may reach the reductions before any check for banks of the
// kind: a cartridge without such banks is refused there instead of dividing by zero.
TEST_F(MemoryMap, BankReductionWithoutBanksIsRefused) {
  // The using declarations republish the two reduction functions and the constructor, so the test
  // can call them without going through a loader.
  struct Exposed : NesCore::MMAP {
    using MMAP::chrBankIndex;
    using MMAP::MMAP;
    using MMAP::prgBankIndex;
  };
  load(0, 1, 0);  // character RAM: no character banks
  Exposed m(&nes);
  EXPECT_THROW(m.chrBankIndex(3), std::runtime_error);
  EXPECT_EQ(m.prgBankIndex(3), 0);
  // The loader turns away a cartridge without program banks, so this state is made by overwriting
  // the count of one already loaded. Just before, with one bank, 3 % 1 = 0 was a valid answer.
  rom().romCount = 0;
  EXPECT_THROW(m.prgBankIndex(3), std::runtime_error);
}

TEST_F(MemoryMap, CopiesOutsideTheirMemoryAreRefused) {
  // The whole copy must fit, not just its start: 0xC001 + 0x4000 = 0x10001 is one byte past the
  // end of processor memory. Likewise 0x7800 + 0x1000 runs out of video memory.
  EXPECT_THROW(mmap().loadRomBank(0, 0xC001), std::runtime_error);
  EXPECT_THROW(mmap().load8kRomBank(0, -1), std::runtime_error);
  EXPECT_THROW(mmap().loadVromBank(0, 0x7800), std::runtime_error);
  EXPECT_THROW(mmap().load1kVromBank(0, -0x400), std::runtime_error);
}

TEST_F(MemoryMap, CharacterCopiesAboveThePatternTableHaveNoTileSlot) {
  const auto before = nes.ppu->ptTile;
  // The pattern table has 512 tile slots, and 0x2400 >> 4 = 576 lies beyond them. The bytes are
  // still copied, but no tile may be assigned.
  mmap().load1kVromBank(2, 0x2400);
  EXPECT_EQ(nes.ppu->ptTile, before);
  // 1 KB bank 2 starts 2048 bytes into the first 4 KB bank.
  for (int i = 0; i < 1024; i++) ASSERT_EQ(nes.ppu->vramMem[0x2400 + i], rom().vrom[0][2048 + i]) << i;
}

}  // namespace

namespace {

// ---- the simple mappers ----

struct SwitchCase {
  // Also becomes the test's name, so it must be unique and made of letters, digits and
  // underscores.
  const char* name;
  int mapper, prg16k, chr8k;
  int address, value;
  std::vector<int> prg8k;  // 8 KB banks at 0x8000, 0xA000, 0xC000, 0xE000 afterwards
  std::vector<int> chr4k;  // 4 KB banks at 0x0000, 0x1000 afterwards (empty: no character ROM)
  int mirroring;           // picture unit's mirroring afterwards, -1: not changed by the write
};

class SimpleMappers : public PelinorTest::MapperFixture, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SimpleMappers, WriteSwitchesBanks) {
  const SwitchCase& c = GetParam();
  load(c.mapper, c.prg16k, c.chr8k);
  // For rows with -1 the mirroring set up by loading has to survive the write, so it is remembered
  // here.
  const int mirroringBefore = nes.ppu->currentMirroring;
  mmap().write(c.address, c.value);
  const int at[4] = {0x8000, 0xA000, 0xC000, 0xE000};
  // All four windows are compared, so a write that also moved a window it should leave alone
  // fails.
  for (int i = 0; i < 4; i++) EXPECT_EQ(prg8kAt(at[i]), c.prg8k[i]) << std::hex << at[i];
  if (!c.chr4k.empty()) {
    EXPECT_EQ(chr4kAt(0x0000), c.chr4k[0]);
    EXPECT_EQ(chr4kAt(0x1000), c.chr4k[1]);
  }
  EXPECT_EQ(nes.ppu->currentMirroring, c.mirroring < 0 ? mirroringBefore : c.mirroring);
  // Below the cartridge space writes reach memory unchanged.
  mmap().write(0x6000, 0x5A);
  EXPECT_EQ(mem()[0x6000], 0x5A);
  mmap().write(0x0801, 0x5B);
  EXPECT_EQ(mem()[0x0001], 0x5B);
}

// Values traced: UNROM 9 % 8 = 1 puts 8 KB banks 2 and 3 at 0x8000, while the last 16 KB bank (14,
// 15) stays at 0xC000. AOROM 0x13 takes 32 KB bank 3 from the low bits, and bit 4 selects the
// second single screen. ColorDreams and GNROM use opposite halves of the byte: 0x21 is program
// bank 1 and character bank 2 on the first, program bank 2 and character bank 1 on the second.
// UNROM_start writes below 0x8000, so it shows the layout right after loading.
INSTANTIATE_TEST_SUITE_P(
    Mappers, SimpleMappers,
    ::testing::Values(
        SwitchCase{"UNROM_start", 2, 8, 0, 0x6001, 0, {0, 1, 14, 15}, {}, -1},
        SwitchCase{"UNROM_9_is_bank_1", 2, 8, 0, 0x8000, 9, {2, 3, 14, 15}, {}, -1},
        SwitchCase{"UNROM_last_address", 2, 8, 0, 0xFFFF, 0xFF, {14, 15, 14, 15}, {}, -1},
        SwitchCase{"CNROM_bank_1", 3, 2, 4, 0x8000, 1, {0, 1, 2, 3}, {2, 3}, -1},
        SwitchCase{"CNROM_bank_5_wraps", 3, 2, 4, 0xC123, 5, {0, 1, 2, 3}, {2, 3}, -1},
        SwitchCase{"CNROM_without_character_rom", 3, 2, 0, 0x8000, 1, {0, 1, 2, 3}, {}, -1},
        SwitchCase{"AOROM_0x13", 7, 8, 1, 0x8000, 0x13, {12, 13, 14, 15}, {0, 1}, ROM::SINGLESCREEN_MIRRORING2},
        SwitchCase{"AOROM_0x05", 7, 8, 1, 0xFFFF, 0x05, {4, 5, 6, 7}, {0, 1}, ROM::SINGLESCREEN_MIRRORING},
        SwitchCase{"AOROM_bit_3_ignored", 7, 8, 1, 0x9000, 0x0A, {8, 9, 10, 11}, {0, 1}, ROM::SINGLESCREEN_MIRRORING},
        SwitchCase{"ColorDreams_0x21", 11, 8, 4, 0x8000, 0x21, {4, 5, 6, 7}, {4, 5}, -1},
        SwitchCase{"ColorDreams_0xF7_wraps", 11, 8, 4, 0xE000, 0xF7, {12, 13, 14, 15}, {6, 7}, -1},
        SwitchCase{"ColorDreams_without_character_rom", 11, 8, 0, 0x8000, 0x21, {4, 5, 6, 7}, {}, -1},
        SwitchCase{"Mapper34_bank_1", 34, 8, 1, 0x8000, 1, {4, 5, 6, 7}, {0, 1}, -1},
        SwitchCase{"Mapper34_bank_6_wraps", 34, 8, 1, 0xBFFF, 6, {8, 9, 10, 11}, {0, 1}, -1},
        SwitchCase{"GNROM_0x21", 66, 8, 4, 0x8000, 0x21, {8, 9, 10, 11}, {2, 3}, -1},
        SwitchCase{"GNROM_0xFF_masks", 66, 8, 4, 0xFFF0, 0xFF, {12, 13, 14, 15}, {6, 7}, -1},
        SwitchCase{"GNROM_small_cartridge_wraps", 66, 2, 1, 0x8000, 0x33, {0, 1, 2, 3}, {0, 1}, -1}),
    [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.name); });

// ---- refused cartridges ----

struct RefusedCase {
  int mapper;
  const char* message;
};

class RefusedCartridges : public PelinorTest::MapperFixture, public ::testing::WithParamInterface<RefusedCase> {};

// Returns the text of a std::runtime_error. Other exception types pass through and fail the test,
// and the text for no error matches none of the expected messages.
std::string loadError(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "(no error)";
}

TEST_P(RefusedCartridges, WithoutProgramBanks) {
  const RefusedCase& c = GetParam();
  // The loader refuses such a cartridge before any mapper sees it.
  EXPECT_EQ(loadError([&] { nes.loadROMData(cartridge(c.mapper, 0, 1)); }),
            "Not a valid NES ROM. Its header declares no program banks.");
}

TEST_P(RefusedCartridges, WhenTheImageIsNotValid) {
  const RefusedCase& c = GetParam();
  // A valid cartridge is loaded first so that the console is fully set up; then only its ROM is
  // swapped for one never loaded. The mapper is made straight from the factory table, which
  // bypasses the loader, so loadROM() itself has to refuse.
  load(0, 1, 1);
  nes.rom = std::make_unique<ROM>(&nes);  // never loaded
  auto mapper = ROM::Mappers().at(c.mapper)(&nes);
  EXPECT_EQ(loadError([&] { mapper->loadROM(); }), c.message);
}

// The prefix does not always follow the mapper number: 3, 11, 34 and 66 report NoMapper, and 5
// reports UNROM.
INSTANTIATE_TEST_SUITE_P(Mappers, RefusedCartridges,
                         ::testing::Values(RefusedCase{0, "NoMapper: Invalid ROM! Unable to load."},
                                           RefusedCase{1, "MMC1: Invalid ROM! Unable to load."},
                                           RefusedCase{2, "UNROM: Invalid ROM! Unable to load."},
                                           RefusedCase{3, "NoMapper: Invalid ROM! Unable to load."},
                                           RefusedCase{4, "MMC3: Invalid ROM! Unable to load."},
                                           RefusedCase{5, "UNROM: Invalid ROM! Unable to load."},
                                           RefusedCase{7, "AOROM: Invalid ROM! Unable to load."},
                                           RefusedCase{11, "NoMapper: Invalid ROM! Unable to load."},
                                           RefusedCase{34, "NoMapper: Invalid ROM! Unable to load."},
                                           RefusedCase{66, "NoMapper: Invalid ROM! Unable to load."}),
                         [](const ::testing::TestParamInfo<RefusedCase>& info) {
                           return "Mapper" + std::to_string(info.param.mapper);
                         });

}  // namespace

namespace {

// ---- our own 6502 programs, reporting through the $6000 protocol ----

struct ProgramCase {
  // Serves both as the file name without its extension and as the test name.
  const char* name;
  bool holdButtons;  // A and Right on joypad 1, B and Start on joypad 2
};

class Programs : public ::testing::TestWithParam<ProgramCase> {};

TEST_P(Programs, ReportPassed) {
  const ProgramCase& c = GetParam();
  const std::string path = std::string(PELINOR_ASM_DIR) + "/" + c.name + ".nes";
  auto data = PelinorTest::ReadTestFile(path);
  // Must come before the load below, which dereferences data.
  PELINOR_NEEDS(data, "test program not built at " << path << " (needs cc65)");
  PelinorTest::TestRomRunner runner;
  ASSERT_TRUE(runner.load(*data)) << runner.lastError;
  // Pressed before the program starts and not released here, so it sees the buttons held from its
  // first read.
  if (c.holdButtons) {
    runner.nes.controllers[0].buttonDown(CONTROLLER::BUTTON_A);
    runner.nes.controllers[0].buttonDown(CONTROLLER::BUTTON_RIGHT);
    runner.nes.controllers[1].buttonDown(CONTROLLER::BUTTON_B);
    runner.nes.controllers[1].buttonDown(CONTROLLER::BUTTON_START);
  }
  const PelinorTest::TestRomResult r = runner.run(60);
  EXPECT_FALSE(r.crashed) << r.error;
  // Stops here when there is no result, since the code below only means something once the program
  // has finished. Code 0 is a pass; any other value names the failed check.
  ASSERT_TRUE(r.finished) << "no result after " << r.frames << " frames; text: " << r.text;
  EXPECT_EQ(r.code, 0) << "failed check 0x" << std::hex << r.code << ": " << r.text;
}

INSTANTIATE_TEST_SUITE_P(Asm, Programs,
                         ::testing::Values(ProgramCase{"mapper66_banks", false}, ProgramCase{"mapper2_banks", false},
                                           ProgramCase{"mapper1_banks", false}, ProgramCase{"joypad", true},
                                           ProgramCase{"chr_rom_writes", false}, ProgramCase{"mmc3_irq", false},
                                           ProgramCase{"mmc5_banks", false}),
                         [](const ::testing::TestParamInfo<ProgramCase>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Whatever a program writes, no mapper reaches outside its banks or memories, also with
// bank counts that are not powers of two and without character ROM.
class AnyWrites : public PelinorTest::MapperFixture {};

TEST_F(AnyWrites, StayInsideTheBanks) {
  struct Shape {
    int prg16k, chr8k;
  };
  // The fixed seed repeats the same writes on every run, so a failure can be reproduced. The
  // generator runs on across mappers and shapes: changing either list changes the writes of all
  // later combinations.
  std::mt19937 rng(1234);
  for (int mapper : {0, 1, 2, 3, 4, 5, 7, 11, 34, 66}) {
    // Counts of 3 and 5 cannot be reduced with a bit mask, so they exercise the modulo. A
    // character count of 0 means character RAM.
    for (const Shape& s : {Shape{1, 0}, Shape{3, 1}, Shape{5, 3}, Shape{2, 0}}) {
      load(mapper, s.prg16k, s.chr8k);
      for (int i = 0; i < 3000; i++) {
        // Gives 0x4020 to 0xFFFF inclusive. Going higher would throw in write() whatever the
        // mapper does.
        const int address = 0x4020 + static_cast<int>(rng() % (0x10000 - 0x4020));
        ASSERT_NO_THROW(mmap().write(address, static_cast<int>(rng() & 0xFF)))
            << "mapper " << mapper << " at " << std::hex << address;
        // Clocking the counter after every eighth write mixes its steps with whatever register
        // values the random writes have left.
        if (i % 8 == 0) mmap().clockIrqCounter();
      }
    }
  }
}

}  // namespace
