#include "core/audio/CHANNELNOISE.h"

#include <gtest/gtest.h>

#include <set>

#include "core/audio/SoundFixture.h"

using NesCore::CHANNELNOISE;
using PelinorTest::SoundFixture;

using NoiseTest = SoundFixture;

TEST_F(NoiseTest, NoPeriodNeverShifts) {
  CHANNELNOISE& n = papu->noise;
  ASSERT_EQ(n.progTimerMax, 0);
  n.sampleValue = 6;
  for (int i = 0; i < 10000; i++) n.stepTimer(7);
  EXPECT_EQ(n.shiftReg, 1);
  EXPECT_EQ(n.sampleValue, 6);
  // The counter is held rather than sinking, so the first period starts cleanly.
  EXPECT_EQ(n.progTimerCount, 0);
  papu->writeReg(0x400E, 0x00);  // period 4
  n.stepTimer(1);
  EXPECT_EQ(n.shiftReg, 2);
  EXPECT_EQ(n.progTimerCount, 3);
  n.stepTimer(2);
  EXPECT_EQ(n.shiftReg, 2);
  n.stepTimer(1);
  EXPECT_EQ(n.shiftReg, 4);
  EXPECT_EQ(n.progTimerCount, 4);
}

TEST_F(NoiseTest, FirstShiftAfterReset) {
  for (int mode : {0x00, 0x80}) {
    papu->reset();
    CHANNELNOISE& n = papu->noise;
    n.setEnabled(true);
    papu->writeReg(0x400C, 0x1A);  // constant volume 10
    papu->writeReg(0x400E, mode | 0x03);
    papu->writeReg(0x400F, 0x08);
    EXPECT_EQ(n.randomMode, mode >> 7);
    EXPECT_EQ(n.progTimerMax, 32);
    n.stepTimer(1);
    EXPECT_EQ(n.shiftReg, 2) << mode;
    EXPECT_EQ(n.tmp, 0);
    EXPECT_EQ(n.randomBit, 1);
    EXPECT_EQ(n.sampleValue, 10);
    EXPECT_EQ(n.progTimerCount, 31);
  }
}

// The new bit 0 is bit 15 XOR bit 14 (long) or bit 15 XOR bit 9 (short) of the shifted
// register; the output bit is its inverse.
TEST_F(NoiseTest, ShiftMatchesFeedbackRule) {
  for (int mode : {0, 1}) {
    CHANNELNOISE& n = papu->noise;
    n.progTimerMax = 1;
    n.progTimerCount = 1;
    n.randomMode = mode;
    n.shiftReg = 0x1234;
    int model = 0x1234;
    for (int i = 0; i < 200; i++) {
      model <<= 1;
      const int fb = ((model >> 15) ^ (model >> (mode == 0 ? 14 : 9))) & 1;
      if (fb) model |= 1;
      n.stepTimer(1);
      ASSERT_EQ(n.shiftReg & 0xFFFF, model & 0xFFFF) << mode << " " << i;
      ASSERT_EQ(n.randomBit, fb ? 0 : 1);
    }
  }
}

TEST_F(NoiseTest, ExpiredLengthKeepsOutputUntilNextShift) {
  CHANNELNOISE& n = papu->noise;
  n.setEnabled(true);
  papu->writeReg(0x400C, 0x1F);
  papu->writeReg(0x400E, 0x04);  // period 64
  papu->writeReg(0x400F, 0x18);  // length 2
  n.shiftReg = 1;
  n.progTimerCount = 1;
  n.stepTimer(1);
  ASSERT_EQ(n.sampleValue, 15);
  n.clockLengthCounter();
  n.clockLengthCounter();
  EXPECT_EQ(n.lengthCounter, 0);
  EXPECT_EQ(n.sampleValue, 15);
  n.stepTimer(64);
  EXPECT_EQ(n.sampleValue, 0);
  // A disabled channel does not load its counter.
  n.setEnabled(false);
  papu->writeReg(0x400F, 0x08);
  EXPECT_EQ(n.lengthCounter, 0);
}

TEST_F(NoiseTest, AccumulatesOutputTimesCycles) {
  CHANNELNOISE& n = papu->noise;
  n.progTimerMax = 100;
  n.progTimerCount = 100;
  n.sampleValue = 3;
  n.accValue = 0;
  n.accCount = 1;
  n.stepTimer(10);  // fast path
  EXPECT_EQ(n.accValue, 30);
  EXPECT_EQ(n.accCount, 11);
  n.progTimerCount = 2;
  n.stepTimer(5);  // cycle by cycle through a shift
  EXPECT_EQ(n.accCount, 16);
  EXPECT_EQ(n.progTimerCount, 2 - 5 + 100);
}

TEST_F(NoiseTest, EnvelopeSetsOutputFromRandomBit) {
  CHANNELNOISE& n = papu->noise;
  n.setEnabled(true);
  papu->writeReg(0x400C, 0x02);
  papu->writeReg(0x400F, 0x08);
  n.randomBit = 1;
  n.clockEnvDecay();
  EXPECT_EQ(n.envVolume, 15);
  EXPECT_EQ(n.sampleValue, 15);
  n.randomBit = 0;
  n.clockEnvDecay();
  EXPECT_EQ(n.sampleValue, 0);
}

// The timer takes the cycles between two shifts together (a silent channel's register even
// several shifts at once); the result must be the same as stepping cycle by cycle, whatever
// the call sizes.
TEST_F(NoiseTest, WholeCallsMatchCycleByCycle) {
  struct Model {
    int count, max, reg, mode, bit = 0, value = 0, acc = 0, accCount = 1;
    void cycle(int volume) {
      if (--count <= 0) {
        reg <<= 1;
        const int t = (reg ^ (reg << (mode == 0 ? 1 : 6))) & 0x8000;
        if (t != 0) {
          reg |= 1;
          bit = 0;
          value = 0;
        } else {
          bit = 1;
          value = volume;
        }
        count += max;
      }
      acc += value;
      accCount++;
    }
  };
  unsigned seed = 12345;
  auto rnd = [&seed](int m) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(m));
  };
  for (int period : {4, 8, 32, 202, 4068}) {
    for (int variant = 0; variant < 4; variant++) {
      const int mode = variant & 1;
      const bool silent = variant >= 2;
      CHANNELNOISE& n = papu->noise;
      n.reset();
      n.isEnabled = true;
      n.lengthCounter = silent ? 0 : 10;
      n.masterVolume = 9;
      n.progTimerMax = period;
      n.randomMode = mode;
      n.progTimerCount = rnd(period) + 1;
      n.accValue = 0;
      n.accCount = 1;
      Model m{n.progTimerCount, period, n.shiftReg, mode};
      for (int call = 0; call < 3000; call++) {
        // Silent, calls as long as a run of a wait loop's calls up to an output pair.
        const int cycles = 1 + rnd(silent ? 200 : 12);
        n.stepTimer(cycles);
        for (int i = 0; i < cycles; i++) m.cycle(silent ? 0 : 9);
        ASSERT_EQ(n.progTimerCount, m.count) << period << " " << call;
        ASSERT_EQ(n.shiftReg, m.reg);
        ASSERT_EQ(n.randomBit, m.bit);
        ASSERT_EQ(n.sampleValue, m.value);
        ASSERT_EQ(n.accValue, m.acc);
        ASSERT_EQ(n.accCount, m.accCount);
      }
    }
  }
}
