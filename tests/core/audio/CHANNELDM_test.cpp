#include "core/audio/CHANNELDM.h"

#include <gtest/gtest.h>

#include "core/audio/SoundFixture.h"

using NesCore::CHANNELDM;
using PelinorTest::SoundFixture;

using DmcTest = SoundFixture;

TEST_F(DmcTest, ModeRegister) {
  struct Case { int value, mode, freq; bool irqKept; };
  const Case cases[] = {{0x00, CHANNELDM::MODE_NORMAL, 3424, false},
                        {0x4F, CHANNELDM::MODE_LOOP, 432, false},
                        {0xC0, CHANNELDM::MODE_LOOP, 3424, true},
                        {0x80, CHANNELDM::MODE_IRQ, 3424, true},
                        {0x8E, CHANNELDM::MODE_IRQ, 576, true}};
  for (const Case& c : cases) {
    CHANNELDM& d = papu->dmc;
    d.irqGenerated = true;
    papu->writeReg(0x4010, c.value);
    EXPECT_EQ(d.playMode, c.mode) << std::hex << c.value;
    EXPECT_EQ(d.dmaFrequency, c.freq) << std::hex << c.value;
    EXPECT_EQ(d.irqGenerated, c.irqKept) << std::hex << c.value;
  }
}

TEST_F(DmcTest, AddressLengthAndLevelRegisters) {
  struct Case { int value, address, length; };
  for (const Case& c : {Case{0x00, 0xC000, 1}, Case{0x01, 0xC040, 17}, Case{0xFF, 0xFFC0, 4081}}) {
    papu->dmc.playAddress = 0xD000;
    papu->dmc.playLengthCounter = 5;  // a sample playing
    papu->writeReg(0x4012, c.value);
    papu->writeReg(0x4013, c.value);
    EXPECT_EQ(papu->dmc.playStartAddress, c.address);
    EXPECT_EQ(papu->dmc.playLength, c.length);
    // The sample playing goes on; the next start takes the new values.
    EXPECT_EQ(papu->dmc.playAddress, 0xD000);
    EXPECT_EQ(papu->dmc.playLengthCounter, 5);
    papu->dmc.playLengthCounter = 0;
    papu->writeReg(0x4015, 0x10);
    EXPECT_EQ(papu->dmc.playAddress, c.address);
    EXPECT_EQ(papu->dmc.playLengthCounter, c.length);
    papu->writeReg(0x4015, 0x00);
  }
  papu->writeReg(0x4011, 0xFB);
  EXPECT_EQ(papu->dmc.sample, 0x7B);
  EXPECT_EQ(papu->dmc.deltaCounter, 0x3D);
  EXPECT_EQ(papu->dmc.dacLsb, 1);
}

// Plays a sample through the unit's clock: one byte per 8 bit steps, each fetch halting
// the processor 4 cycles, the level following the bits.
TEST_F(DmcTest, PlaysSampleAndHaltsPerByte) {
  mmap->bytes[0xC000] = 0xFF;
  mmap->bytes[0xC001] = 0x00;
  papu->writeReg(0x4010, 0x0F);  // 54 cycles per bit
  papu->writeReg(0x4011, 0x40);  // level 32
  papu->writeReg(0x4012, 0x00);
  papu->writeReg(0x4013, 0x00);  // 1 byte...
  papu->dmc.playLength = 2;      // ...made 2 for this test
  papu->dmc.playLengthCounter = 0;
  enable(0x10);
  nes->cpu->cyclesToHalt = 0;
  clock(54 * 20, 2);
  ASSERT_EQ(mmap->loads.size(), 2u);
  EXPECT_EQ(mmap->loads[0], 0xC000);
  EXPECT_EQ(mmap->loads[1], 0xC001);
  EXPECT_EQ(nes->cpu->cyclesToHalt, 8);
  // 8 bits up, 8 bits down: back to 32.
  EXPECT_EQ(papu->dmc.deltaCounter, 32);
  EXPECT_EQ(papu->dmc.sample, 64);
  EXPECT_EQ(papu->readReg(0x4015) & 0x10, 0);
}

TEST_F(DmcTest, LevelSaturates) {
  CHANNELDM& d = papu->dmc;
  d.isEnabled = true;
  d.playLengthCounter = 0;
  for (int level : {62, 1}) {
    d.deltaCounter = level;
    d.hasSample = true;
    d.data = level == 62 ? 0xFF : 0x00;
    d.dmaCounter = 8;
    for (int i = 0; i < 4; i++) d.clockDmc();
    EXPECT_EQ(d.deltaCounter, level == 62 ? 63 : 0);
  }
}

TEST_F(DmcTest, SampleWrapsFromFFFFTo8000) {
  CHANNELDM& d = papu->dmc;
  d.isEnabled = true;
  d.playAddress = 0xFFFE;
  d.playLengthCounter = 3;
  for (int i = 0; i < 3; i++) d.nextSample();
  ASSERT_EQ(mmap->loads.size(), 3u);
  EXPECT_EQ(mmap->loads[0], 0xFFFE);
  EXPECT_EQ(mmap->loads[1], 0xFFFF);
  EXPECT_EQ(mmap->loads[2], 0x8000);
  EXPECT_EQ(d.playAddress, 0x8001);
  EXPECT_EQ(nes->cpu->cyclesToHalt, 12);
}

// At the end of a sample: normal mode stops, loop mode restarts, IRQ mode raises the
// interrupt and keeps requesting it at every bit step until acknowledged.
TEST_F(DmcTest, EndOfSampleModes) {
  struct Case { int reg0; int fetches; bool irq; };
  for (const Case& c : {Case{0x00, 1, false}, Case{0x40, 4, false}, Case{0x80, 1, true}}) {
    papu->reset();
    mmap->loads.clear();
    CHANNELDM& d = papu->dmc;
    papu->writeReg(0x4010, c.reg0);
    papu->writeReg(0x4012, 0x10);
    papu->writeReg(0x4013, 0x00);  // 1 byte
    papu->updateChannelEnable(0x10);
    d.writeReg(0x4015, 0x10);
    for (int i = 0; i < 4 * 8; i++) d.clockDmc();
    EXPECT_EQ(static_cast<int>(mmap->loads.size()), c.fetches) << std::hex << c.reg0;
    for (int a : mmap->loads) EXPECT_EQ(a, 0xC400);
    EXPECT_EQ(d.irqGenerated, c.irq);
    EXPECT_EQ((papu->readReg(0x4015) & 0x80) != 0, c.irq);
    EXPECT_EQ(d.irqGenerated, c.irq);  // a status read does not acknowledge it
    papu->writeReg(0x4015, 0x10);
    EXPECT_FALSE(d.irqGenerated);  // a $4015 write does
  }
}

// A $4015 write with bit 4 restarts the sample only when it has finished; one still playing
// goes on from where it is. Bit 4 clear stops it.
TEST_F(DmcTest, EnableRestartsOnlyAFinishedSample) {
  CHANNELDM& d = papu->dmc;
  papu->writeReg(0x4012, 0x10);
  papu->writeReg(0x4013, 0x01);  // 17 bytes
  enable(0x10);
  d.playAddress = 0xC405;
  d.playLengthCounter = 12;  // playing
  papu->writeReg(0x4015, 0x10);
  EXPECT_EQ(d.playAddress, 0xC405);
  EXPECT_EQ(d.playLengthCounter, 12);
  d.playLengthCounter = 0;  // finished
  papu->writeReg(0x4015, 0x10);
  EXPECT_EQ(d.playAddress, 0xC400);
  EXPECT_EQ(d.playLengthCounter, 17);
  papu->writeReg(0x4015, 0x00);
  EXPECT_EQ(d.playLengthCounter, 0);
  EXPECT_FALSE(d.isEnabled);
}

TEST_F(DmcTest, IrqRequestedAtEveryBitStepUntilCleared) {
  CHANNELDM& d = papu->dmc;
  d.isEnabled = true;
  d.irqGenerated = true;
  d.dmaCounter = 8;
  for (int i = 0; i < 3; i++) {
    nes->cpu->irqRequested = false;
    d.clockDmc();
    EXPECT_TRUE(nes->cpu->irqRequested);
  }
  papu->writeReg(0x4010, 0x00);
  nes->cpu->irqRequested = false;
  d.clockDmc();
  EXPECT_FALSE(nes->cpu->irqRequested);
}

TEST_F(DmcTest, DisabledTimerStopsButLevelWritesApply) {
  mmap->bytes[0xC000] = 0xFF;
  papu->writeReg(0x4010, 0x0F);
  papu->writeReg(0x4011, 0x20);
  papu->writeReg(0x4013, 0x10);
  enable(0x10);
  clock(54 * 12, 2);
  const int level = papu->dmc.sample;
  const size_t fetched = mmap->loads.size();
  EXPECT_GT(fetched, 0u);
  papu->writeReg(0x4015, 0x00);
  const int counter = papu->dmc.shiftCounter;
  clock(54 * 40, 2);
  EXPECT_EQ(mmap->loads.size(), fetched);
  EXPECT_EQ(papu->dmc.shiftCounter, counter);
  EXPECT_EQ(papu->dmc.sample, level);
  papu->writeReg(0x4011, 0x11);
  EXPECT_EQ(papu->dmc.sample, 0x11);
}

// Enabled before any rate is written, the timer holds instead of queueing bit steps
// that would all play at once when the rate arrives.
TEST_F(DmcTest, NoRateHoldsTimer) {
  papu->writeReg(0x4013, 0x10);
  enable(0x10);
  ASSERT_EQ(papu->dmc.dmaFrequency, 0);
  clock(100000, 4);
  EXPECT_EQ(papu->dmc.shiftCounter, 0);
  EXPECT_TRUE(mmap->loads.empty());
  papu->writeReg(0x4010, 0x0F);
  clock(4, 4);
  EXPECT_EQ(mmap->loads.size(), 1u);
}
