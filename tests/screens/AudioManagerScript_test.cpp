#include "screens/AudioManagerScript.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ScreensFixture.h"
#include "screens/FramePacer.h"
#include "stage/Node.h"
#include "stage/ScriptRegistry.h"
#include "ui/KIROGame.h"
#include "util/base/Clock.h"

using VessaCore::AudioManagerScript;
using VessaCore::FramePacer;

namespace {

class AudioManagerTest : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    registry.Register<AudioManagerScript>("AudioManagerScript");
  }
  AudioManagerScript& Open(bool aSound) {
    VessaCore::KIROGame::Instance().SetSettingSound(aSound);
    EXPECT_TRUE(Load("SoundScene"));
    audio = engine->Find("SoundSystem")->GetComponent<AudioManagerScript>();
    return *audio;
  }
  // Puts aPairs pairs numbered from aFirst (left = n, right = -n).
  void Put(int aPairs, int aFirst = 0) {
    for (int i = 0; i < aPairs; i++) audio->PutSample(static_cast<float>(aFirst + i), static_cast<float>(-(aFirst + i)));
  }
  // Primes the output (the start fill, one buffer taken) and drains the ring to one pair.
  void Prime() {
    Put(audio->StartPairs() + 1);
    std::vector<float> b(2048);
    audio->FillBuffer(b.data(), 2048);
    ASSERT_TRUE(audio->PacingFill());
    std::vector<float> rest(static_cast<size_t>(audio->RingPairs() - 1) * 2);
    audio->FillBuffer(rest.data(), static_cast<int>(rest.size()));
    ASSERT_EQ(audio->RingPairs(), 1);
  }

  AudioManagerScript* audio = nullptr;
};

}  // namespace

TEST_F(AudioManagerTest, SoundOffStoresNothingAndWritesSilence) {
  AudioManagerScript& a = Open(false);
  Put(5000);
  EXPECT_EQ(a.RingPairs(), 0);
  std::vector<float> b(2048, 0.75f);
  a.FillBuffer(b.data(), 2048);
  for (float v : b) ASSERT_EQ(v, 0.0f);
  a.Pause();
  a.Resume();
  EXPECT_FALSE(a.PacingFill());
}

TEST_F(AudioManagerTest, WaitsForTheStartFillThenPlaysInOrder) {
  AudioManagerScript& a = Open(true);
  std::vector<float> b(2048, 0.75f);
  Put(a.StartPairs() - 1);
  a.FillBuffer(b.data(), 2048);
  for (float v : b) ASSERT_EQ(v, 0.0f);  // silence while filling up, ring kept
  EXPECT_EQ(a.RingPairs(), a.StartPairs() - 1);
  EXPECT_FALSE(a.PacingFill());
  Put(1, a.StartPairs() - 1);
  a.FillBuffer(b.data(), 2048);
  for (int i = 0; i < 1024; i++) {
    ASSERT_EQ(b[2 * i], static_cast<float>(i));
    ASSERT_EQ(b[2 * i + 1], static_cast<float>(-i));
  }
  EXPECT_EQ(a.PacingFill(), a.StartPairs() - 1024);
  EXPECT_EQ(a.Underruns(), 0);
}

// Once playing, a buffer needs more values than its length: exactly 2048 is silence and an
// underrun, the ring untouched; 2050 fills it and leaves 2.
TEST_F(AudioManagerTest, AShortRingIsSilenceAndAnUnderrun) {
  AudioManagerScript& a = Open(true);
  Prime();
  std::vector<float> b(2048, 0.75f);
  Put(1023);  // 2048 values with the one left
  a.FillBuffer(b.data(), 2048);
  for (float v : b) ASSERT_EQ(v, 0.0f);
  EXPECT_EQ(a.RingPairs(), 1024);
  EXPECT_EQ(a.Underruns(), 1);
  EXPECT_FALSE(a.PacingFill());  // waits for the start fill again

  a.Pause();
  a.Resume();
  Prime();
  Put(1024, 7);  // 2050 values
  a.FillBuffer(b.data(), 2048);
  EXPECT_EQ(b[2], 7.0f);
  EXPECT_EQ(b[2047], -1029.0f);
  EXPECT_EQ(a.RingPairs(), 1);
  EXPECT_EQ(a.Underruns(), 1);
}

TEST_F(AudioManagerTest, PauseAndResumeEmptyTheRing) {
  AudioManagerScript& a = Open(true);
  Put(3000);
  a.Pause();
  EXPECT_EQ(a.RingPairs(), 0);
  Put(10);
  a.Resume();
  EXPECT_EQ(a.RingPairs(), 0);
  EXPECT_FALSE(a.PacingFill());
}

TEST_F(AudioManagerTest, SwitchMuteTwiceRestoresThePreference) {
  AudioManagerScript& a = Open(true);
  Put(100);
  a.SwitchMute();
  EXPECT_FALSE(a.SoundOn());
  EXPECT_EQ(engine->Prefs().Get("sound"), 0);
  EXPECT_EQ(a.RingPairs(), 0);
  a.SwitchMute();
  EXPECT_TRUE(a.SoundOn());
  EXPECT_EQ(engine->Prefs().Get("sound"), 1);
}

TEST_F(AudioManagerTest, FollowsThePreferenceChangedElsewhere) {
  AudioManagerScript& a = Open(false);
  VessaCore::KIROGame::Instance().SetSettingSound(true);  // the settings screen, or a play script
  Step(40);
  EXPECT_TRUE(a.SoundOn());
  Put(10);
  EXPECT_EQ(a.RingPairs(), 10);
  VessaCore::KIROGame::Instance().SetSettingSound(false);
  Step(40);
  EXPECT_FALSE(a.SoundOn());
  EXPECT_EQ(a.RingPairs(), 0);
}

TEST_F(AudioManagerTest, RepeatsOrDropsAFewPairsOfAFrame) {
  AudioManagerScript& a = Open(true);
  struct Case {
    int adjust, pairs;
  };
  for (const Case& c : {Case{8, 742}, Case{-8, 726}, Case{0, 734}, Case{3, 737}}) {
    a.Pause();
    a.Resume();
    a.AdjustPairs(c.adjust);
    Put(734);
    EXPECT_EQ(a.RingPairs(), c.pairs) << c.adjust;
    Put(734);  // asked for once, not for every frame
    EXPECT_EQ(a.RingPairs(), c.pairs + 734) << c.adjust;
  }
}

TEST_F(AudioManagerTest, RepeatedPairsCopyTheirNeighbour) {
  AudioManagerScript& a = Open(true);
  a.AdjustPairs(3);
  Put(a.StartPairs() + 1024);
  std::vector<float> b(2048);
  a.FillBuffer(b.data(), 2048);
  int repeats = 0;
  for (int i = 1; i < 1024; i++) {
    const float d = b[2 * i] - b[2 * i - 2];
    ASSERT_TRUE(d == 0.0f || d == 1.0f) << i;
    if (d == 0.0f) {
      repeats++;
      ASSERT_EQ(b[2 * i + 1], b[2 * i - 1]);
    }
  }
  EXPECT_EQ(repeats, 3);
}

// The pacer and the output together, on a manual clock: a device whose clock runs off the
// host's by aDrift takes 1024 pairs at a time; frames come at the pacer's deadlines, each
// with its 733.79 pairs on average, some late by a few milliseconds. After the start no buffer
// is short and nothing overruns, the fill stays near its marks and the rate at 60.0988 +- 0.3 %.
class PacingLoopTest : public AudioManagerTest, public ::testing::WithParamInterface<double> {};

TEST_P(PacingLoopTest, AMinuteWithoutUnderrunsOrOverruns) {
  const double drift = GetParam();
  AudioManagerScript& a = Open(true);
  a.SetDeviceBufferPairs(1024);
  FramePacer pacer(FramePacer::MarksFor(1024));
  KIROCore::ManualClock sim;
  constexpr int64_t SECOND = KIROCore::Clock::TICKS_PER_SECOND;
  const double bufferTicks = 1024.0 / (44100.0 * (1.0 + drift)) * SECOND;
  double nextBuffer = 0;
  int64_t deadline = 0, nextFrame = 0;
  double pairsOwed = 0;
  int64_t frames = 0, framesAfterStart = 0, startTicks = -1;
  int lowest = 1 << 30, highest = 0;
  std::vector<float> buffer(2048);
  uint32_t jitter = 12345;
  for (;;) {
    const int64_t now = std::min<int64_t>(nextFrame, static_cast<int64_t>(nextBuffer));
    if (now > 60 * SECOND) break;
    sim.Advance(now - sim.NowTicks());
    if (now == nextFrame) {
      pairsOwed += 44100.0 / FramePacer::CONSOLE_FPS;
      const int n = static_cast<int>(pairsOwed);
      pairsOwed -= n;
      Put(n);
      const FramePacer::Decision d = pacer.Next(a.PacingFill());
      a.AdjustPairs(d.pairs);
      jitter = jitter * 1103515245u + 12345u;
      const int64_t late = (jitter >> 16) % 4 == 0 ? ((jitter >> 8) % 40) * KIROCore::Clock::TICKS_PER_MS / 10 : 0;
      // The deadline moves by whole periods; a frame may start up to 4 ms after its own.
      deadline += d.periodTicks;
      nextFrame = deadline + late;
      frames++;
      if (startTicks >= 0) framesAfterStart++;
      if (d.pairs) {
        EXPECT_LT(sim.NowTicks(), 5 * SECOND) << "drops or repeats only while settling";
      }
    } else {
      a.FillBuffer(buffer.data(), 2048);
      if (startTicks < 0 && a.PacingFill()) startTicks = sim.NowTicks();
      if (startTicks >= 0 && sim.NowTicks() > startTicks + 10 * SECOND) {
        lowest = std::min(lowest, a.RingPairs());
        highest = std::max(highest, a.RingPairs());
      }
      nextBuffer += bufferTicks;
    }
  }
  EXPECT_EQ(a.Underruns(), 0);
  EXPECT_EQ(a.OverrunPairs(), 0);
  const double fps = framesAfterStart / (static_cast<double>(60 * SECOND - startTicks) / SECOND);
  EXPECT_NEAR(fps, FramePacer::CONSOLE_FPS * (1 + drift), 0.05) << "the console follows the device";
  EXPECT_NEAR(fps, FramePacer::CONSOLE_FPS, FramePacer::CONSOLE_FPS * 0.003);
  const FramePacer::Marks m = FramePacer::MarksFor(1024);
  EXPECT_GT(lowest, 0);
  EXPECT_LT(highest, m.high + 1024 + 734);
  EXPECT_LE((*pacer.SmoothedFill() + 1024) * 1000 / 44100, 100.0);
  (void)frames;
}

INSTANTIATE_TEST_SUITE_P(DeviceClock, PacingLoopTest, ::testing::Values(0.0, 0.001, -0.001, 0.0025, -0.0025));
