/*
 * Drives the triangle channel both through its registers, written at 0x4008, 0x400A and 0x400B,
 * and by setting its counters and timer directly. The linear and length counters gate the 32-step
 * sequence, while the timer runs on regardless as long as there is a period. Loops reuse one
 * channel without a reset, so the cases set again what they depend on.
 */
#include "core/audio/CHANNELTRIANGLE.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/audio/SoundFixture.h"

using NesCore::CHANNELTRIANGLE;
using PelinorTest::SoundFixture;

using TriangleTest = SoundFixture;

TEST_F(TriangleTest, LengthLoadsOnlyWhileEnabled) {
  CHANNELTRIANGLE& t = papu->triangle;
  ASSERT_FALSE(t.isEnabled);
  papu->writeReg(0x400A, 0x21);
  papu->writeReg(0x400B, 0xFB);  // length index 31 (30), period high bits 3
  EXPECT_EQ(t.lengthCounter, 0);
  EXPECT_EQ(t.progTimerMax, 0x321);
  // The write to 0x400B requests a linear counter reload even while the channel is disabled; only
  // the length load is skipped.
  EXPECT_TRUE(t.lcHalt);
  EXPECT_FALSE(t.sampleCondition);
  t.setEnabled(true);
  papu->writeReg(0x400B, 0xFB);
  EXPECT_EQ(t.lengthCounter, 30);
  // Disabling clears it again.
  t.setEnabled(false);
  EXPECT_EQ(t.lengthCounter, 0);
}

// Audible needs: enabled, period >= 8, linear counter > 0, length counter > 0.
TEST_F(TriangleTest, SampleCondition) {
  struct Case { bool enabled; int period, linear, length; bool want; };
  const Case cases[] = {{true, 8, 1, 1, true},  {false, 8, 1, 1, false}, {true, 7, 1, 1, false},
                        {true, 8, 0, 1, false}, {true, 8, 1, 0, false}};
  for (const Case& c : cases) {
    CHANNELTRIANGLE& t = papu->triangle;
    t.isEnabled = c.enabled;
    t.progTimerMax = c.period;
    t.linearCounter = c.linear;
    t.lengthCounter = c.length;
    // The fields were set directly, so the cached condition has to be recomputed by hand.
    t.updateSampleCondition();
    EXPECT_EQ(t.sampleCondition, c.want) << c.enabled << " " << c.period << " " << c.linear << " " << c.length;
  }
}

TEST_F(TriangleTest, SequenceFallsThenRises) {
  CHANNELTRIANGLE& t = papu->triangle;
  t.setEnabled(true);
  t.progTimerMax = 9;  // 10 cycles per step
  t.progTimerCount = 10;
  t.linearCounter = 1;
  t.lengthCounter = 1;
  std::vector<int> seen;
  for (int i = 0; i < 32; i++) {
    t.stepTimer(10);
    // The output is scaled by 16, so dividing gives the level 0 to 15.
    seen.push_back(t.sampleValue / 16);
  }
  // Steps 1..31, then 0.
  for (int step = 1; step <= 32; step++) {
    // Step 32 wraps to 0, whose level is 15. Steps 15 and 16 both give 0, so the lowest level
    // lasts two steps.
    const int s = step & 31;
    const int want = s < 16 ? 15 - s : s - 16;
    EXPECT_EQ(seen[step - 1], want) << step;
  }
  // Several steps in one call.
  t.stepTimer(35);
  // The timer stands at 10 after the loop: 10 - 35 = -25, and three periods of 10 bring it back to
  // 5, one step for each.
  EXPECT_EQ(t.triangleCounter, 3);
  EXPECT_EQ(t.progTimerCount, 5);
}

TEST_F(TriangleTest, HoldsWhileACounterIsZeroButTimerRuns) {
  for (int which = 0; which < 2; which++) {
    CHANNELTRIANGLE& t = papu->triangle;
    t.setEnabled(true);
    t.progTimerMax = 9;
    t.progTimerCount = 10;
    t.triangleCounter = 5;
    t.linearCounter = which == 0 ? 0 : 4;
    t.lengthCounter = which == 0 ? 4 : 0;
    t.stepTimer(25);
    EXPECT_EQ(t.triangleCounter, 5) << which;
    // 10 - 25 = -15, plus two periods of 10 is 5: the timer reloads twice, yet the step stays at
    // 5.
    EXPECT_EQ(t.progTimerCount, 5) << which;
  }
  // Without a period the timer does not move.
  papu->triangle.progTimerMax = 0;
  papu->triangle.progTimerCount = 3;
  papu->triangle.stepTimer(10);
  EXPECT_EQ(papu->triangle.progTimerCount, 3);
}

TEST_F(TriangleTest, LinearCounter) {
  struct Case { int reg0, clocks, linear; bool halt; };
  const Case cases[] = {
      {0x05, 1, 5, false},   // reload, then count from there
      {0x05, 3, 3, false},
      {0x05, 10, 0, false},  // runs out
      {0x85, 10, 5, true},   // control set: reloads every clock
  };
  for (const Case& c : cases) {
    CHANNELTRIANGLE& t = papu->triangle;
    t.setEnabled(true);
    papu->writeReg(0x4008, c.reg0);
    papu->writeReg(0x400A, 0x40);
    papu->writeReg(0x400B, 0x08);
    // The write to 0x400B requested a reload, so the first clock loads 5 and later ones count
    // down: three clocks give 5, 4, 3.
    for (int i = 0; i < c.clocks; i++) t.clockLinearCounter();
    EXPECT_EQ(t.linearCounter, c.linear) << std::hex << c.reg0 << " x" << c.clocks;
    EXPECT_EQ(t.lcHalt, c.halt);
    // Length 254 and period 0x40 meet the other conditions, so the linear counter alone decides.
    EXPECT_EQ(t.sampleCondition, c.linear > 0);
  }
}

TEST_F(TriangleTest, LengthCounterRunsOutAndClearsCondition) {
  CHANNELTRIANGLE& t = papu->triangle;
  t.setEnabled(true);
  papu->writeReg(0x4008, 0x7F);
  papu->writeReg(0x400A, 0x40);
  papu->writeReg(0x400B, 0x18);  // length 2
  t.clockLinearCounter();
  ASSERT_TRUE(t.sampleCondition);
  t.clockLengthCounter();
  EXPECT_TRUE(t.sampleCondition);
  t.clockLengthCounter();
  EXPECT_EQ(t.lengthCounter, 0);
  EXPECT_FALSE(t.sampleCondition);
  // Control set halts the length counter.
  papu->writeReg(0x4008, 0xFF);
  // The counter had run out, so it is loaded with 2 again to show that the next clock leaves it
  // alone.
  papu->writeReg(0x400B, 0x18);
  t.clockLengthCounter();
  EXPECT_EQ(t.lengthCounter, 2);
}
