/*
 * Checks the MMAP5 cartridge mapper through its registers from 0x5000 up, reading results from its
 * fields, the banks in the program windows, CPU memory and the error log. Mode registers decide
 * what later writes do, so tests set the mode or protection first and then write the banks or
 * memory it governs. The scanline interrupt is driven by moving the picture unit's line number and
 * clocking the mapper by hand. The snapshot tests cover a record that carries an array with its
 * own byte count between plain integers.
 */
#include "core/console/mappers/MMAP5.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/console/MapperFixture.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

using NesCore::MMAP5;
using NesCore::ROM;

namespace {

class Mmc5 : public PelinorTest::MapperFixture {
 protected:
  void SetUp() override {
    MapperFixture::SetUp();
    // 4 x 16 KB makes eight 8 KB program banks, so the last one is 7; the character ROM is two 4
    // KB banks.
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
    // A pointer to member lets each row name the field its register should change, so one loop
    // serves them all.
    int MMAP5::*field;
    int expected;
  };
  // The values have bits set beyond what several registers keep: 0xFF leaves 3 in prg_size and
  // 0x3F in split_page, while fill_chr keeps its whole byte.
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
      {0x5120, "not implemented 5", 0},  {0x5127, "not implemented 5", 0},  {0x5128, "not implemented 6", 1},
      {0x512B, "not implemented 6", 1},  {0x5113, "not implemented 1", -1},
      {0x5114, "not implemented 2", -1},  // bit 7 clear asks for work RAM at $8000
      {0x5000, "not implemented 9", -1}, {0x5015, "not implemented 9", -1},
  };
  for (const Case& c : cases) {
    errors.clear();
    // Neither register range stores 7, so a row expecting no change can be told from one that sets
    // 0 or 1.
    mmc5().chr_mode = 7;
    mmc5().write(c.address, 0x42);
    EXPECT_EQ(errors, std::vector<std::string>{c.log}) << std::hex << c.address;
    EXPECT_EQ(mmc5().chr_mode, c.chrMode < 0 ? 7 : c.chrMode) << std::hex << c.address;
  }
  EXPECT_EQ(mmc5().irq_status, 0);
}

TEST_F(Mmc5, OtherWritesFrom5000AreDropped) {
  mmc5().write(0x5104, 3);  // expansion RAM read-only; work RAM protected since power-on
  const std::vector<int> before = mem();
  // The addresses sit in the gaps between registers and at both ends of expansion RAM, work RAM
  // and the program area.
  for (int a : {0x5016, 0x5108, 0x512C, 0x5207, 0x5C00, 0x5FFF, 0x6000, 0x7FFF, 0x8000, 0xFFFF}) mmc5().write(a, 0x99);
  EXPECT_EQ(mem(), before);
  EXPECT_TRUE(errors.empty());
  // Below 0x5000 the ordinary memory map.
  mmc5().write(0x0801, 0x11);
  mmc5().write(0x4FFF, 0x12);
  EXPECT_EQ(mem()[0x0001], 0x11);
}

TEST_F(Mmc5, MultiplierReadsTheProduct) {
  struct Case {
    int a, b, lo, hi;
  };
  // 0x5205 reads back the low byte and 0x5206 the high byte: 200 x 200 = 40000 = 0x9C40 gives 0x40
  // and 0x9C.
  for (const Case& c : {Case{6, 7, 42, 0}, Case{200, 200, 0x40, 0x9C}, Case{255, 255, 0x01, 0xFE}}) {
    mmc5().write(0x5205, c.a);
    mmc5().write(0x5206, c.b);
    EXPECT_EQ(mmc5().load(0x5205), c.lo) << c.a << " x " << c.b;
    EXPECT_EQ(mmc5().load(0x5206), c.hi) << c.a << " x " << c.b;
  }
}

// $5100 chooses the mode, $5114-$5117 the banks (8 KB numbers, bit 7 for ROM).
TEST_F(Mmc5, ProgramBankModes) {
  struct Case {
    int mode;
    int r4, r5, r6, r7;
    int banks[4];  // 8 KB banks at $8000, $A000, $C000, $E000
  };
  // Sixteen 8 KB banks are loaded. Larger windows round the number down to their own size: 0x85 is
  // bank 5, which starts the 32 KB window at 4, and 0x8D is bank 13, which starts a 16 KB window
  // at 12. In the last row 0xFF asks for bank 127, and 127 mod 16 = 15.
  const Case cases[] = {
      {0, 0x80, 0x80, 0x80, 0x85, {4, 5, 6, 7}},      // 32 KB from $5117, low two bits ignored
      {1, 0x80, 0x83, 0x80, 0x8D, {2, 3, 12, 13}},    // 16 KB from $5115 and $5117
      {2, 0x80, 0x86, 0x89, 0x8F, {6, 7, 9, 15}},     // 16 KB from $5115, 8 KB from $5116 and $5117
      {3, 0x81, 0x82, 0x83, 0x84, {1, 2, 3, 4}},      // four 8 KB banks
      {3, 0x81, 0x82, 0x83, 0xFF, {1, 2, 3, 15}},     // bank numbers wrap at the cartridge's size
  };
  for (const Case& c : cases) {
    load(5, 8, 1);
    // The mode goes in first, so that the four bank writes are carried out under it.
    mmc5().write(0x5100, c.mode);
    for (int i = 0; i < 4; i++) mmc5().write(0x5114 + i, (&c.r4)[i]);
    for (int i = 0; i < 4; i++) EXPECT_EQ(prg8kAt(0x8000 + 0x2000 * i), c.banks[i]) << "mode " << c.mode << " slot " << i;
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(mmc5().prg_size, c.mode);
  }
}

// $5104 modes: 0 and 1 take writes but read back nothing, 2 reads and writes, 3 only reads.
TEST_F(Mmc5, ExpansionRamAsTheModeAllows) {
  struct Case {
    int mode;
    int stored, read;
  };
  for (const Case& c : {Case{0, 0x5A, 0}, Case{1, 0x5A, 0}, Case{2, 0x5A, 0x5A}, Case{3, 0x11, 0x11}}) {
    // Restored for each row; otherwise the 0x5A left by an earlier mode would hide that mode 3
    // refuses the write.
    mem()[0x5C10] = 0x11;
    mmc5().write(0x5104, c.mode);
    mmc5().write(0x5C10, 0x5A);
    EXPECT_EQ(mem()[0x5C10], c.stored) << "mode " << c.mode;
    EXPECT_EQ(mmc5().load(0x5C10), c.read) << "mode " << c.mode;
  }
}

TEST_F(Mmc5, WorkRamIsWritableOnlyWithBothProtectRegistersSet) {
  struct Case {
    int a, b;
    bool writable;
  };
  // The first register must be exactly 2 and the second 1: a value of 3 also has bit 1 set, yet
  // the memory stays protected.
  for (const Case& c : {Case{0, 0, false}, Case{2, 0, false}, Case{0, 1, false}, Case{2, 1, true}, Case{3, 1, false}}) {
    mem()[0x6123] = 0x11;
    mmc5().write(0x5102, c.a);
    mmc5().write(0x5103, c.b);
    mmc5().write(0x6123, 0x77);
    EXPECT_EQ(mmc5().load(0x6123), c.writable ? 0x77 : 0x11) << c.a << "/" << c.b;
  }
}

// Each name-table quarter on page 0 or 1 in the layouts the picture unit has; others are
// logged and leave the layout as it was.
TEST_F(Mmc5, NameTableLayouts) {
  struct Case {
    int value;
    int kind;
    const char* log;
  };
  // Two bits per quarter, lowest first: 0x44 = 01 00 01 00 reads as pages 0, 1, 0, 1, and 0x50 as
  // 0, 0, 1, 1. The logged rows depend on their place after 0x55, because they expect its layout
  // to remain.
  const Case cases[] = {
      {0x44, ROM::VERTICAL_MIRRORING, nullptr},      {0x50, ROM::HORIZONTAL_MIRRORING, nullptr},
      {0x00, ROM::SINGLESCREEN_MIRRORING, nullptr},  {0x55, ROM::SINGLESCREEN_MIRRORING2, nullptr},
      {0xE4, ROM::SINGLESCREEN_MIRRORING2, "not implemented 10"},  // pages 0, 1, expansion RAM, fill
      {0x14, ROM::SINGLESCREEN_MIRRORING2, "not implemented 10"},  // 0, 1, 1, 0
  };
  const std::vector<int> vram = nes.ppu->vramMem;
  for (const Case& c : cases) {
    errors.clear();
    mmc5().write(0x5105, c.value);
    EXPECT_EQ(mmc5().nametable_mode, c.value);
    EXPECT_EQ(nes.ppu->currentMirroring, c.kind) << std::hex << c.value;
    EXPECT_EQ(errors, c.log ? std::vector<std::string>{c.log} : std::vector<std::string>{}) << std::hex << c.value;
  }
  // The last row, 0x14, is still recorded quarter by quarter although the picture unit's layout
  // did not follow it.
  EXPECT_EQ(mmc5().nametable_type, (std::array<int, 4>{0, 1, 1, 0}));
  EXPECT_EQ(nes.ppu->vramMem, vram) << "no bytes copied into video memory";
}

// The pre-render line starts the frame; the interrupt becomes pending at the start of
// picture line $5203 and is taken while $5204 bit 7 is set; reading $5204 gives pending and
// in-frame and acknowledges.
TEST_F(Mmc5, ScanlineInterrupt) {
  NesCore::PPU& ppu = *nes.ppu;
  ppu.f_bgVisibility = 1;
  mmc5().write(0x5203, 10);
  mmc5().write(0x5204, 0x80);
  nes.cpu->irqRequested = false;
  for (int s = 20; s <= 29; s++) {
    ppu.scanline = s;
    mmc5().clockIrqCounter();
  }
  EXPECT_FALSE(nes.cpu->irqRequested);
  EXPECT_EQ(mmc5().load(0x5204), 0x40);  // in frame, nothing pending
  ppu.scanline = 30;                     // end of line 9: line 10 starts
  mmc5().clockIrqCounter();
  EXPECT_TRUE(nes.cpu->irqRequested);
  EXPECT_TRUE(mmc5().irqLine());
  // 0xC0 is pending (0x80) plus in frame (0x40). The line is checked before this read because the
  // read itself acknowledges.
  EXPECT_EQ(mmc5().load(0x5204), 0xC0);
  EXPECT_FALSE(mmc5().irqLine());  // acknowledged
  EXPECT_EQ(mmc5().load(0x5204), 0x40);
  // Pending with the interrupt disabled holds no line until it is enabled.
  for (int s = 20; s <= 30; s++) {
    ppu.scanline = s;
    if (s == 20) mmc5().write(0x5204, 0x00);
    mmc5().clockIrqCounter();
  }
  EXPECT_FALSE(mmc5().irqLine());
  nes.cpu->irqRequested = false;
  // Enabling raises the waiting interrupt at once, without another clock.
  mmc5().write(0x5204, 0x80);
  EXPECT_TRUE(mmc5().irqLine());
  EXPECT_TRUE(nes.cpu->irqRequested);
  // The frame ends after the last picture line.
  ppu.scanline = 260;
  mmc5().clockIrqCounter();
  // Only the in-frame bit is tested, since the interrupt above was never acknowledged by a read.
  EXPECT_EQ(mmc5().load(0x5204) & 0x40, 0);
}

TEST_F(Mmc5, NameTableModeWithoutCharacterRomOnlyRecords) {
  load(5, 2, 0);
  const std::vector<int> vram = nes.ppu->vramMem;
  // 0x1B = 00 01 10 11, read from the lowest pair up, gives 3, 2, 1, 0.
  mmc5().write(0x5105, 0x1B);
  EXPECT_EQ(mmc5().nametable_type, (std::array<int, 4>{3, 2, 1, 0}));
  EXPECT_EQ(nes.ppu->vramMem, vram);
}

TEST_F(Mmc5, SnapshotRecordFieldOrder) {
  MMAP5& m = mmc5();
  int v = 1;
  // The members are listed in record order and numbered 1 to 6 here and 7 to 17 after the array,
  // so two fields written in the wrong order would show.
  for (int MMAP5::*f : {&MMAP5::prg_size, &MMAP5::chr_size, &MMAP5::sram_we_a, &MMAP5::sram_we_b,
                        &MMAP5::graphic_mode, &MMAP5::nametable_mode})
    m.*f = v++;
  m.nametable_type = {101, 102, 103, 104};
  for (int MMAP5::*f : {&MMAP5::fill_chr, &MMAP5::fill_pal, &MMAP5::chr_mode, &MMAP5::split_control,
                        &MMAP5::split_scroll, &MMAP5::irq_line, &MMAP5::split_page, &MMAP5::mult_a, &MMAP5::mult_b,
                        &MMAP5::irq_status, &MMAP5::irq_enable})
    m.*f = v++;
  const KIROCore::Bytes d = m.ToBytes();
  // 6 x 4 bytes, a 4-byte count, 16 bytes of array and 11 x 4 bytes make 88; the array therefore
  // starts at 28 and the later fields at 44.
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
  // The byte count and the number of entries are separate arguments, so a record can claim a
  // length that differs from what it carries.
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
    // The 5 shows that reading went on correctly after the empty array, up to the last field.
    EXPECT_EQ(m.irq_enable, 5);
  }
  // The array needs exactly 16 bytes: 12 is too short, 20 too long, 15 not a whole number of
  // integers, and 1 << 30 far more than the record holds.
  for (auto [count, entries] : {std::pair{12, 3}, std::pair{20, 5}, std::pair{15, 4}, std::pair{1 << 30, 4}}) {
    MMAP5 m(&nes);
    EXPECT_FALSE(m.FromBytes(record(count, entries))) << count;
  }
}

}  // namespace
