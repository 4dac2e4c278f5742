#include "screens/FramePacer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

using VessaCore::FramePacer;

namespace {
constexpr int64_t P = FramePacer::PERIOD_TICKS;
// The period trimmed by a fraction of the full 0.3 %.
int64_t trimmed(double aFraction) { return std::llround(P * (1.0 + aFraction * FramePacer::MAX_TRIM)); }
}  // namespace

TEST(FramePacer, ThePeriodIsTheConsolesOwnRate) {
  EXPECT_NEAR(1e7 / static_cast<double>(P), FramePacer::CONSOLE_FPS, 0.0002);  // whole ticks
  EXPECT_NEAR(44100.0 * P / 1e7, 733.79, 0.01);  // sample pairs per frame
}

TEST(FramePacer, MarksKeepTheFillAboveABufferAndTheLatencyLow) {
  for (int buffer : {512, 1024, 2048}) {
    const FramePacer::Marks m = FramePacer::MarksFor(buffer);
    EXPECT_LT(m.low, m.target);
    EXPECT_LT(m.target, m.high);
    // Lowest point before a buffer: mean - half a frame + half a buffer, above one buffer.
    EXPECT_GT(m.low - 367 + buffer / 2, buffer) << buffer;
    if (buffer <= 1024) {
      EXPECT_LE((m.high + buffer) * 1000.0 / 44100, 100.0) << buffer;
    }
  }
}

// Each row is the first reading of a fresh pacer (so the smoothed fill is that reading).
TEST(FramePacer, TrimsInProportionThenDropsOrRepeats) {
  const FramePacer::Marks m{1400, 2000, 2600};
  struct Case {
    std::optional<int> fill;
    FramePacer::Decision want;
  };
  const Case cases[] = {
      {std::nullopt, {P, 0}},                        // sound off: the deadline alone
      {2000, {P, 0}},                                // at the target
      {2300, {trimmed(0.5), 0}},                     // half way up: half the slow-down
      {2600, {trimmed(1), 0}},                       // at the high mark: the full 0.3 %
      {2601, {trimmed(1), -FramePacer::ADJUST_PAIRS}},  // beyond: also drop pairs
      {9000, {trimmed(1), -FramePacer::ADJUST_PAIRS}},  // the trim never exceeds 0.3 %
      {1700, {trimmed(-0.5), 0}},                    // half way down: half the speed-up
      {1400, {trimmed(-1), 0}},                      // at the low mark
      {1399, {trimmed(-1), FramePacer::ADJUST_PAIRS}},  // below: also repeat pairs
      {0, {trimmed(-1), FramePacer::ADJUST_PAIRS}},
  };
  for (const Case& c : cases) {
    FramePacer pacer(m);
    const FramePacer::Decision d = pacer.Next(c.fill);
    EXPECT_EQ(d.periodTicks, c.want.periodTicks) << (c.fill ? *c.fill : -1);
    EXPECT_EQ(d.pairs, c.want.pairs) << (c.fill ? *c.fill : -1);
    EXPECT_LE(std::abs(d.periodTicks - P), std::llround(P * 0.003));
  }
}

TEST(FramePacer, SmoothsTheSwingOfFramesAndBuffers) {
  FramePacer pacer({1400, 2000, 2600});
  // Readings that swing by more than a buffer around the target never trigger drops or
  // repeats, and the period stays close to the console's.
  for (int i = 0; i < 600; i++) {
    const FramePacer::Decision d = pacer.Next(i % 2 ? 2900 : 1100);
    if (i < 40) continue;  // the estimate starts at the first reading and settles
    EXPECT_EQ(d.pairs, 0) << i;
    EXPECT_LE(std::abs(d.periodTicks - P), std::llround(P * 0.003 * 0.6)) << i;
  }
  // Sound off forgets the estimate; the next reading starts afresh (the gathered part of the
  // trim stays: the device's clock has not changed).
  EXPECT_EQ(pacer.Next(std::nullopt), (FramePacer::Decision{P, 0}));
  EXPECT_FALSE(pacer.SmoothedFill());
  const FramePacer::Decision again = pacer.Next(2000);
  EXPECT_EQ(again.pairs, 0);
  EXPECT_NEAR(static_cast<double>(again.periodTicks), P * (1 + pacer.Gathered() * FramePacer::MAX_TRIM), 1.0);
  // A lasting low fill moves the estimate down step by step.
  FramePacer::Decision d;
  int frames = 0;
  while (d.pairs == 0 && frames < 1000) {
    d = pacer.Next(0);
    frames++;
  }
  EXPECT_EQ(d.pairs, FramePacer::ADJUST_PAIRS);
  EXPECT_GT(frames, 3);   // not at the first low reading
  EXPECT_LT(frames, 20);  // but within a third of a second
}

// A lasting difference between the clocks is taken up by the gathered part: the fill comes
// back to its target instead of resting near a mark.
TEST(FramePacer, GathersALastingDifference) {
  FramePacer pacer({1400, 2000, 2600});
  // Readings a third of the way up for a while: the gathered part grows.
  for (int i = 0; i < 600; i++) pacer.Next(2200);
  EXPECT_NEAR(pacer.Gathered(), 1.0 / 3, 0.05);
  // Back at the target, the period keeps that part of the trim.
  for (int i = 0; i < 200; i++) pacer.Next(2000);
  const FramePacer::Decision d = pacer.Next(2000);
  EXPECT_GT(d.periodTicks, P);
  EXPECT_EQ(d.pairs, 0);
  EXPECT_LE(d.periodTicks, std::llround(P * 1.003));
}
