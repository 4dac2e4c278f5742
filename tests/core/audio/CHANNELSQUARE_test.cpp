#include "core/audio/CHANNELSQUARE.h"

#include <gtest/gtest.h>

#include "core/audio/SoundFixture.h"

using NesCore::CHANNELSQUARE;
using PelinorTest::SoundFixture;

using SquareTest = SoundFixture;

TEST_F(SquareTest, FourthRegisterLoadsLengthOnlyWhileEnabled) {
  for (bool enabled : {false, true}) {
    CHANNELSQUARE& sq = papu->square2;
    sq.setEnabled(enabled);
    sq.envReset = false;
    papu->writeReg(0x4006, 0x34);
    papu->writeReg(0x4007, 0x0D);  // length index 1 (254), period high bits 5
    EXPECT_EQ(sq.progTimerMax, 0x534) << enabled;
    EXPECT_TRUE(sq.envReset) << enabled;
    EXPECT_EQ(sq.lengthCounter, enabled ? 254 : 0) << enabled;
  }
}

// The output is the duty step times the volume, or 0 while silenced by a short period
// or by an upward sweep target of 4096 or more (even with the sweep off).
TEST_F(SquareTest, SilencingConditions) {
  struct Case { int period, sweepMode, shift, length; bool enabled; int want; };
  const Case cases[] = {
      {0x100, 1, 0, 10, true, 7},  {7, 1, 0, 10, true, 0},      {8, 1, 0, 10, true, 7},
      {0x100, 1, 0, 0, true, 0},   {0x100, 1, 0, 10, false, 0}, {0x800, 0, 0, 10, true, 0},
      {0x800, 1, 0, 10, true, 7},  {0xAAB, 0, 1, 10, true, 0},  {0xAAA, 0, 1, 10, true, 7},
      {0xAA8, 0, 2, 10, true, 7},  {0x7FF, 0, 0, 10, true, 7},
  };
  for (const Case& c : cases) {
    CHANNELSQUARE& sq = papu->square1;
    sq.progTimerMax = c.period;
    sq.sweepMode = c.sweepMode;
    sq.sweepShiftAmount = c.shift;
    sq.lengthCounter = c.length;
    sq.isEnabled = c.enabled;
    sq.masterVolume = 7;
    sq.dutyMode = 2;
    sq.squareCounter = 1;  // a high step
    sq.updateSampleValue();
    EXPECT_EQ(sq.sampleValue, c.want) << std::hex << c.period << " shift " << c.shift;
  }
}

TEST_F(SquareTest, ConstantVolumeAppliesAtOnce) {
  CHANNELSQUARE& sq = papu->square1;
  sq.setEnabled(true);
  papu->writeReg(0x4002, 0x00);
  papu->writeReg(0x4003, 0x09);  // period 0x100
  sq.squareCounter = 1;
  papu->writeReg(0x4000, 0x99);  // duty 2, constant volume 9
  EXPECT_EQ(sq.sampleValue, 9);
  sq.squareCounter = 5;  // a low step of duty 2
  papu->writeReg(0x4000, 0x99);
  EXPECT_EQ(sq.sampleValue, 0);
}

// A falling sweep of 0x100 by 0x80 lands one higher on channel 1 than on channel 2.
TEST_F(SquareTest, SweepResults) {
  struct Case { bool first; int reg1, period, want; bool carry; };
  const Case cases[] = {
      {true, 0x89, 0x100, 0x81, false},   // falling, shift 1
      {false, 0x89, 0x100, 0x80, false},
      {true, 0x81, 0x100, 0x180, false},  // rising, shift 1
      {true, 0x81, 0xC00, 0xFFF, true},   // rising past 4095
      {true, 0x80, 0x100, 0x100, false},  // shift 0: no change
      {true, 0x09, 0x100, 0x100, false},  // sweep inactive
      {true, 0x89, 0x007, 0x007, false},  // period below 8
  };
  for (const Case& c : cases) {
    CHANNELSQUARE& sq = c.first ? papu->square1 : papu->square2;
    papu->writeReg(c.first ? 0x4001 : 0x4005, c.reg1);
    sq.progTimerMax = c.period;
    sq.sweepCarry = false;
    sq.sweepCounter = 1;  // expires at this clock
    sq.clockSweep();
    EXPECT_EQ(sq.progTimerMax, c.want) << std::hex << c.reg1 << " " << c.period;
    EXPECT_EQ(sq.sweepCarry, c.carry);
    EXPECT_FALSE(sq.updateSweepPeriod);
    EXPECT_EQ(sq.sweepCounter, ((c.reg1 >> 4) & 7) + 1);
  }
}

TEST_F(SquareTest, SweepDividerCountsItsPeriod) {
  CHANNELSQUARE& sq = papu->square1;
  papu->writeReg(0x4001, 0xA9);  // active, period 2 (3 clocks), falling, shift 1
  sq.progTimerMax = 0x400;
  sq.clockSweep();  // the reload request restarts the divider
  EXPECT_EQ(sq.sweepCounter, 3);
  int changes = 0;
  for (int i = 0; i < 9; i++) {
    const int before = sq.progTimerMax;
    sq.clockSweep();
    if (sq.progTimerMax != before) changes++;
  }
  EXPECT_EQ(changes, 3);
}

TEST_F(SquareTest, EnvelopeDecay) {
  struct Case { int reg0, clocks, volume; };
  const Case cases[] = {
      {0x00, 1, 15},   // restart only
      {0x00, 2, 14},   // rate 0: one step per clock
      {0x00, 16, 0},   {0x00, 20, 0},  // stays at 0 without loop
      {0x20, 17, 15},  // loop wraps to 15
      {0x03, 5, 14},   // rate 3: a step every 4 clocks
      {0x03, 9, 13},
  };
  for (const Case& c : cases) {
    CHANNELSQUARE& sq = papu->square1;
    sq.setEnabled(true);
    papu->writeReg(0x4000, c.reg0);
    papu->writeReg(0x4003, 0x08);
    for (int i = 0; i < c.clocks; i++) sq.clockEnvDecay();
    EXPECT_EQ(sq.envVolume, c.volume) << std::hex << c.reg0 << " x" << std::dec << c.clocks;
    EXPECT_EQ(sq.masterVolume, c.volume);
  }
  // Constant volume ignores the envelope level.
  papu->writeReg(0x4000, 0x15);
  papu->square1.clockEnvDecay();
  EXPECT_EQ(papu->square1.masterVolume, 5);
}

TEST_F(SquareTest, LengthCounterHaltAndExpiry) {
  CHANNELSQUARE& sq = papu->square1;
  sq.setEnabled(true);
  papu->writeReg(0x4000, 0x3F);  // halt (loop), constant 15
  papu->writeReg(0x4002, 0x00);
  papu->writeReg(0x4003, 0x19);  // length 2, period 0x100
  sq.squareCounter = 0;
  papu->writeReg(0x4000, 0x3F);
  sq.clockLengthCounter();
  EXPECT_EQ(sq.lengthCounter, 2);
  papu->writeReg(0x4000, 0xDF);  // counting, duty 3 (step 0 high)
  EXPECT_EQ(sq.sampleValue, 15);
  sq.clockLengthCounter();
  sq.clockLengthCounter();
  sq.clockLengthCounter();
  EXPECT_EQ(sq.lengthCounter, 0);
  EXPECT_EQ(sq.sampleValue, 0);
}

TEST_F(SquareTest, TimerStepsOncePerPeriodAndAtMostOncePerCall) {
  CHANNELSQUARE& sq = papu->square1;
  sq.progTimerMax = 9;  // 20 cycles per step
  sq.progTimerCount = 20;
  int steps = 0;
  for (int i = 0; i < 100; i++) {
    const int before = sq.squareCounter;
    sq.stepTimer(2);
    if (sq.squareCounter != before) steps++;
  }
  EXPECT_EQ(steps, 10);
  sq.progTimerCount = 1;
  sq.stepTimer(45);  // two periods' worth, one step
  EXPECT_EQ(sq.progTimerCount, 1 - 45 + 20);
}

// A period too short for the call size must not leave the counter sinking, or the next
// real note would race through its duty steps to catch up.
TEST_F(SquareTest, ShortPeriodDoesNotAccumulateLag) {
  CHANNELSQUARE& sq = papu->square1;
  sq.progTimerMax = 0;
  for (int i = 0; i < 100000; i++) sq.stepTimer(7);
  EXPECT_GE(sq.progTimerCount, -CHANNELSQUARE::MAX_LAG);
  sq.progTimerMax = 0x100;  // 514 cycles per step
  int steps = 0;
  for (int i = 0; i < 1000; i++) {
    const int before = sq.squareCounter;
    sq.stepTimer(7);
    if (sq.squareCounter != before) steps++;
  }
  EXPECT_LE(steps, 1 + 7000 / 514);
}

// Runs of calls (a wait loop's, with the last call of a run cut at an output pair) take
// shortcuts: stretches without a step at once, a silent channel without a period in one go.
// They must leave the channel as the rule applied call by call does: the timer counts down
// by each call; when it reaches 0 the channel steps once, the timer gains the period (not
// below the lag limit) and the call's cycles count at the new step's level.
TEST_F(SquareTest, RunsOfCallsMatchTheRuleCallByCall) {
  struct Model {
    int timer, step, level, sum = 0;
    void call(const CHANNELSQUARE& sq, int n, bool audible) {
      timer -= n;
      if (timer <= 0) {
        timer += (sq.progTimerMax + 1) * 2;
        step = (step + 1) & 7;
        level = audible ? sq.masterVolume * CHANNELSQUARE::dutyLookup[static_cast<size_t>(sq.dutyMode * 8 + step)] : 0;
        if (timer < -CHANNELSQUARE::MAX_LAG) timer = -CHANNELSQUARE::MAX_LAG;
      }
      sum += n * level;
    }
  };
  unsigned seed = 99;
  auto rnd = [&seed](int m) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<unsigned>(m));
  };
  // Silent without a period, silent with one, playing with short and long periods.
  for (int period : {0, 5, 8, 40, 300}) {
    CHANNELSQUARE& sq = papu->square1;
    sq.reset();
    const bool audible = period > 7;
    sq.isEnabled = audible;
    sq.lengthCounter = audible ? 20 : 0;
    sq.masterVolume = 11;
    sq.dutyMode = 2;
    sq.progTimerMax = period;
    sq.progTimerCount = period == 0 ? -40 : 1 + rnd(2 * period + 2);
    Model m{sq.progTimerCount, sq.squareCounter, sq.sampleValue};
    for (int r = 0; r < 4000; r++) {
      int pattern[3];
      const int length = 1 + rnd(3);
      for (int& p : pattern) p = 2 + rnd(6);
      const int first = rnd(length), count = rnd(40);
      const bool cut = rnd(2) == 0;
      const int last = rnd(8);
      const NesCore::ClockRun run =
          cut ? NesCore::ClockRun(pattern, length, first, count, last) : NesCore::ClockRun(pattern, length, first, count);
      if (run.calls() == 0) continue;
      m.sum = 0;
      run.forEach([&](int n) { m.call(sq, n, audible); });
      ASSERT_EQ(sq.stepTimers(run, run.total()), m.sum) << period << " run " << r;
      ASSERT_EQ(sq.progTimerCount, m.timer) << period << " run " << r;
      ASSERT_EQ(sq.squareCounter, m.step) << period << " run " << r;
      ASSERT_EQ(sq.sampleValue, m.level) << period << " run " << r;
    }
  }
}

// A duty mode out of range (only a damaged state has one) throws at the step that would read
// outside the waveforms, whether the run steps once or more often, and leaves the timer and
// the step as that call left them.
TEST_F(SquareTest, DutyModeOutOfRangeThrowsAtTheStep) {
  struct Case { int period, timer, count; };
  // One step within a run shorter than the period; several steps within a longer run.
  const Case cases[] = {{300, 20, 10}, {8, 5, 20}};
  for (const Case& c : cases) {
    CHANNELSQUARE& sq = papu->square1;
    sq.reset();
    sq.isEnabled = true;
    sq.lengthCounter = 20;
    sq.masterVolume = 9;
    sq.progTimerMax = c.period;
    sq.progTimerCount = c.timer;
    sq.dutyMode = 7;
    const int n = 3;
    EXPECT_THROW(sq.stepTimers(NesCore::ClockRun(&n, 1, 0, c.count), n * c.count), std::runtime_error) << c.period;
    // As the first call that takes the timer to 0 or below left them.
    EXPECT_EQ(sq.squareCounter, 1) << c.period;
    EXPECT_EQ(sq.progTimerCount, c.timer - 3 * ((c.timer + 2) / 3) + (c.period + 1) * 2) << c.period;
  }
}
