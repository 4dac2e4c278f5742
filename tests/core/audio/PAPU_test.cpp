#include "core/audio/PAPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>

#include "NeedsFixture.h"
#include "core/audio/SoundFixture.h"
#include "core/console/TestRomRunner.h"
#include "util/SaveUtils.h"
#include "util/WavWriter.h"

using NesCore::PAPU;
using PelinorTest::SoundFixture;

namespace {

constexpr double SCALE = 1.0 / 32768.0;

}  // namespace

using PAPUTest = SoundFixture;

TEST_F(PAPUTest, MixTablesEndsAndOffset) {
  ASSERT_EQ(papu->square_table.size(), 512u);
  ASSERT_EQ(papu->tnd_table.size(), 3264u);
  EXPECT_EQ(papu->square_table[0], 0);
  EXPECT_EQ(papu->tnd_table[0], 0);
  EXPECT_EQ(papu->square_table[511], 13258);
  EXPECT_EQ(papu->tnd_table[3263], 36724);
  EXPECT_EQ(papu->dacRange, 49982);
  EXPECT_EQ(papu->dcValue, 24991);
  for (int i = 1; i < 512; i++) ASSERT_LE(papu->square_table[i - 1], papu->square_table[i]) << i;
  for (int i = 1; i < 3264; i++) ASSERT_LE(papu->tnd_table[i - 1], papu->tnd_table[i]) << i;
}

TEST_F(PAPUTest, StereoWeightsFromPanningAndVolume) {
  const int left[5] = {papu->stereoPosLSquare1, papu->stereoPosLSquare2, papu->stereoPosLTriangle,
                       papu->stereoPosLNoise, papu->stereoPosLDMC};
  const int right[5] = {papu->stereoPosRSquare1, papu->stereoPosRSquare2, papu->stereoPosRTriangle,
                        papu->stereoPosRNoise, papu->stereoPosRDMC};
  const int wantL[5] = {80, 170, 100, 150, 128};
  const int wantR[5] = {176, 86, 156, 106, 128};
  for (int i = 0; i < 5; i++) {
    EXPECT_EQ(left[i], wantL[i]) << i;
    EXPECT_EQ(right[i], wantR[i]) << i;
  }
  // Volume is clamped to 0..256 and scales both sides.
  struct Case { int set, volume, leftSq2, rightSq2; };
  for (const Case& c : {Case{-5, 0, 0, 0}, Case{128, 128, 85, 43}, Case{999, 256, 170, 86}}) {
    papu->setMasterVolume(c.set);
    EXPECT_EQ(papu->masterVolume, c.volume);
    EXPECT_EQ(papu->stereoPosLSquare2, c.leftSq2);
    EXPECT_EQ(papu->stereoPosRSquare2, c.rightSq2);
  }
  EXPECT_THROW(papu->setPanning({1, 2, 3}), std::runtime_error);
}

// With every channel silent the DC offset enters once through the difference and then
// leaks away by 1/1024 of the level per pair.
TEST_F(PAPUTest, FirstPairsAfterResetDecayFromOffset) {
  clock(41 * 10, 1);
  ASSERT_GE(pairs.size(), 10u);
  int a = -24991;
  for (size_t i = 0; i < 10; i++) {
    EXPECT_EQ(pairs[i].first, a * SCALE) << i;
    EXPECT_EQ(pairs[i].second, a * SCALE) << i;
    a -= a >> 10;
  }
  EXPECT_EQ(pairs[1].first, -24966 * SCALE);
}

TEST_F(PAPUTest, PairEvery41558Over1024Cycles) {
  clock(41558 * 3 + 20, 7);  // 3 x 1024 pairs
  EXPECT_EQ(pairs.size(), 3u * 1024u);
}

TEST_F(PAPUTest, FirstEnableRunsAtOnce) {
  papu->writeReg(0x4002, 0x40);
  papu->writeReg(0x4015, 0x01);
  EXPECT_FALSE(papu->initingHardware);
  clock(100, 1);
  EXPECT_FALSE(pairs.empty());
  EXPECT_EQ(papu->masterFrameCounter, 200);
  // A snapshot made during the start-up freeze of an earlier version finishes that freeze.
  papu->initingHardware = true;
  papu->initCounter = 10;
  const size_t before = pairs.size();
  clock(10, 1);
  EXPECT_FALSE(papu->initingHardware);
  EXPECT_EQ(pairs.size(), before);
  EXPECT_EQ(papu->masterFrameCounter, 200);
  clock(100, 1);
  EXPECT_GT(pairs.size(), before);
}

// Only a $4017 write with the interrupt-inhibit bit (6) clears the frame interrupt flag.
TEST_F(PAPUTest, FrameFlagIsClearedOnlyByTheInhibitBit) {
  for (int value : {0x00, 0x80, 0x40, 0xC0}) {
    papu->frameIrqActive = true;
    papu->writeReg(0x4017, value);
    EXPECT_EQ(papu->frameIrqActive, (value & 0x40) == 0) << value;
  }
}

// A long call runs only up to the next output pair and carries the rest.
TEST_F(PAPUTest, LongCallSplitsAtNextPair) {
  struct Case { int timer, cycles, processed, carried; };
  for (const Case& c : {Case{0, 200, 41, 159}, Case{41558 - 40 * 1024, 200, 40, 160},
                        Case{41558 - 40 * 1024 + 1, 200, 40, 160}, Case{41558 - 40 * 1024 - 1, 200, 41, 159},
                        Case{0, 10, 10, 0}}) {
    papu->reset();
    pairs.clear();
    papu->extraCycles = 0;
    papu->sampleTimer = c.timer;
    papu->clockFrameCounter(c.cycles);
    EXPECT_EQ(papu->masterFrameCounter, 2 * c.processed) << c.timer;
    EXPECT_EQ(papu->extraCycles, c.carried) << c.timer;
    EXPECT_EQ(pairs.size(), c.carried > 0 ? 1u : 0u) << c.timer;
  }
  // The carried cycles enter the next call.
  papu->reset();
  papu->extraCycles = 0;
  papu->clockFrameCounter(200);
  papu->clockFrameCounter(1);
  EXPECT_EQ(papu->masterFrameCounter, 2 * (41 + 41));
  EXPECT_EQ(papu->extraCycles, 119);
}

TEST_F(PAPUTest, FrameCounterWrites) {
  // Bit 7 set: one step at once (step 1: lengths, sweeps, envelopes, linear counter).
  enable(0x0F);
  papu->writeReg(0x4000, 0x00);  // length counter counts
  papu->writeReg(0x4003, 0x08);  // length 254, envelope restart
  papu->writeReg(0x4008, 0x05);
  papu->writeReg(0x400B, 0x08);  // triangle length 254, reload the linear counter
  papu->writeReg(0x4017, 0x80);
  EXPECT_EQ(papu->countSequence, 1);
  EXPECT_EQ(papu->frameIrqCounterMax, 5);
  EXPECT_EQ(papu->derivedFrameCounter, 1);
  EXPECT_EQ(papu->square1.lengthCounter, 253);
  EXPECT_EQ(papu->triangle.lengthCounter, 253);
  EXPECT_FALSE(papu->square1.envReset);
  EXPECT_EQ(papu->square1.envVolume, 15);
  EXPECT_EQ(papu->triangle.linearCounter, 5);
  EXPECT_TRUE(papu->frameIrqEnabled);

  // Bit 7 clear: 4-step sequence, next step is 0, nothing clocked now.
  papu->writeReg(0x4017, 0x40);
  EXPECT_EQ(papu->frameIrqCounterMax, 4);
  EXPECT_EQ(papu->derivedFrameCounter, 4);
  EXPECT_EQ(papu->square1.lengthCounter, 253);
  EXPECT_FALSE(papu->frameIrqEnabled);
  EXPECT_EQ(papu->masterFrameCounter, 0);
}

// Steps come every 14915 half cycles; lengths are clocked on steps 1 and 3.
TEST_F(PAPUTest, FourStepSequenceTiming) {
  enable(0x01);
  papu->writeReg(0x4000, 0x00);
  papu->writeReg(0x4003, 0x08);
  papu->writeReg(0x4017, 0x00);
  const int steps[] = {0, 1, 2, 3, 0, 1};
  const int lengths[] = {254, 253, 253, 252, 252, 251};
  int done = 0;
  for (int i = 0; i < 6; i++) {
    const int target = (14915 * (i + 1) + 1) / 2;  // cycles until step i has run
    clock(target - done - 1, 1);
    done = target - 1;
    EXPECT_EQ(papu->square1.lengthCounter, i == 0 ? 254 : lengths[i - 1]) << "before step " << i;
    clock(1, 1);
    done++;
    EXPECT_EQ(papu->derivedFrameCounter, steps[i]) << i;
    EXPECT_EQ(papu->square1.lengthCounter, lengths[i]) << i;
  }
}

TEST_F(PAPUTest, FrameInterruptHoldsTheLineUntilStatusRead) {
  papu->writeReg(0x4017, 0x00);
  int cycles = 0;
  while (!papu->frameIrqActive && cycles < 40000) {
    papu->clockFrameCounter(1);
    cycles++;
  }
  ASSERT_TRUE(papu->frameIrqActive);
  EXPECT_EQ(papu->derivedFrameCounter, 3);
  EXPECT_EQ(cycles, (14915 * 4 + 1) / 2);
  EXPECT_TRUE(nes->cpu->irqRequested);  // requested when the flag was set
  EXPECT_EQ(nes->cpu->irqType, NesCore::CPU::IRQ_NORMAL);
  for (int i = 0; i < 3; i++) {
    papu->clockFrameCounter(2);
    EXPECT_TRUE(nes->cpu->irqLineHeld()) << i;  // and held until acknowledged
  }
  EXPECT_EQ(papu->readReg(0x4015) & 0x40, 0x40);
  EXPECT_FALSE(papu->frameIrqActive);
  EXPECT_FALSE(nes->cpu->irqLineHeld());
  EXPECT_EQ(papu->readReg(0x4015) & 0x40, 0);
  nes->cpu->irqRequested = false;
  papu->clockFrameCounter(2);
  EXPECT_FALSE(nes->cpu->irqRequested);
}

TEST_F(PAPUTest, NoFrameInterruptWhenInhibitedOr5Step) {
  for (int value : {0x40, 0x80, 0xC0}) {
    papu->writeReg(0x4017, value);
    nes->cpu->irqRequested = false;
    clock(40000, 7);
    EXPECT_FALSE(nes->cpu->irqRequested) << value;
    EXPECT_EQ(papu->readReg(0x4015) & 0x40, 0) << value;
  }
}

// Status bits 0-4 report the channels whose length counter (sample bytes for the
// delta-modulation channel) is still running.
TEST_F(PAPUTest, StatusReportsRunningLengthCounters) {
  EXPECT_EQ(papu->readReg(0x4015), 0x00);
  papu->writeReg(0x4013, 0x00);  // a 1-byte sample
  enable(0x1F);
  EXPECT_EQ(papu->readReg(0x4015), 0x10);
  papu->writeReg(0x4003, 0x08);
  papu->writeReg(0x400F, 0x08);
  EXPECT_EQ(papu->readReg(0x4015), 0x19);
  papu->writeReg(0x4015, 0x0F);  // disable the DMC, keep the others
  EXPECT_EQ(papu->readReg(0x4015), 0x09);
  papu->writeReg(0x4015, 0x00);
  EXPECT_EQ(papu->readReg(0x4015), 0x00);
  // A length counter that runs out clears its bit.
  papu->writeReg(0x4015, 0x02);
  papu->writeReg(0x4004, 0x00);
  papu->writeReg(0x4007, 0x18);  // length 2
  EXPECT_EQ(papu->readReg(0x4015), 0x02);
  papu->writeReg(0x4017, 0x80);  // step 1 clocks lengths: 1 left
  EXPECT_EQ(papu->readReg(0x4015), 0x02);
  papu->frameCounterTick();  // step 2
  papu->frameCounterTick();  // step 3: 0 left
  EXPECT_EQ(papu->readReg(0x4015), 0x00);
}

// The tnd index is limited to the table end when every channel is at maximum.
TEST_F(PAPUTest, MixIndicesLimited) {
  papu->setPanning({256, 256, 256, 256, 256});
  papu->smpSquare1 = 15;
  papu->smpSquare2 = 15;
  papu->smpTriangle = 256;
  papu->smpDmc = 127;
  papu->accCount = 1;
  papu->noise.accValue = 15;
  papu->noise.accCount = 1;
  papu->sample();
  ASSERT_EQ(pairs.size(), 1u);
  EXPECT_EQ(pairs[0].first, (papu->square_table[480] + papu->tnd_table[3263] - 24991) * SCALE);
  EXPECT_EQ(pairs[0].second, -24991 * SCALE);
  EXPECT_EQ(papu->noise.accValue, 15);
  EXPECT_EQ(papu->noise.accCount, 1);
}

TEST_F(PAPUTest, CorruptStateThrowsInsteadOfReadingOutside) {
  papu->noise.accCount = 0;
  EXPECT_THROW(papu->sample(), std::runtime_error);
  papu->noise.accCount = 1;
  papu->stereoPosLSquare1 = -300;
  papu->smpSquare1 = 5;
  papu->accCount = 1;
  EXPECT_THROW(papu->sample(), std::runtime_error);
  EXPECT_THROW(papu->getLengthMax(0x100), std::runtime_error);
  EXPECT_EQ(papu->getDmcFrequency(16), 0);
  EXPECT_EQ(papu->getNoiseWaveLength(-1), 0);
}

// The triangle's averaged value interpolates within the step while audible and holds
// its last value when the period drops below 8.
TEST_F(PAPUTest, TriangleAveragingHoldsWhenInaudible) {
  enable(0x04);
  papu->writeReg(0x4008, 0x7F);
  papu->writeReg(0x400A, 0x40);
  papu->writeReg(0x400B, 0x08);
  papu->frameCounterTick();  // load the linear counter
  ASSERT_TRUE(papu->triangle.sampleCondition);
  clock(1000, 3);
  const int held = papu->triValue;
  EXPECT_GE(held, 0);
  EXPECT_LE(held, 256);
  papu->writeReg(0x400A, 0x05);
  papu->writeReg(0x400B, 0x08);
  EXPECT_FALSE(papu->triangle.sampleCondition);
  clock(1000, 3);
  EXPECT_EQ(papu->triValue, held);
}

// A running cartridge yields 44100 pairs per emulated second (60.0988 frames). The sound
// of 30 seconds goes to spritecans.wav in the build folder, for listening.
TEST(PAPUCartridge, SpritecansPairRateAndWav) {
  const std::string path = std::string(PELINOR_TEST_ROMS) + "/ppu/spritecans.nes";
  PELINOR_NEEDS(std::filesystem::exists(path), "test cartridges not found at " << PELINOR_TEST_ROMS);
  auto data = KIROCore::SaveUtils::LoadFile(path);
  ASSERT_TRUE(data.has_value());
  KIROCore::WavWriter wav;
  ASSERT_TRUE(wav.Open(std::string(PELINOR_BINARY_DIR) + "/spritecans.wav"));
  double sum = 0, sumSq = 0;
  long count = 0;
  GameCore::OPTS opts;
  opts.onAudioSample = [&](double l, double r) {
    wav.Add(l, r);
    sum += l;
    sumSq += l * l;
    count++;
  };
  NesCore::NES nes(opts);
  nes.loadROMData(*data);
  for (int i = 0; i < 600 && !nes.isCrash; i++) nes.frame(false);
  ASSERT_FALSE(nes.isCrash);
  const double expected = 600 * 44100 / 60.0988;
  EXPECT_NEAR(static_cast<double>(count), expected, expected * 0.01);
  // The music is audible and centred: clearly non-silent, mean near 0.
  const double mean = sum / count;
  const double rms = std::sqrt(sumSq / count - mean * mean);
  EXPECT_GT(rms, 0.01);
  EXPECT_LT(std::fabs(mean), 0.05);
  for (int i = 600; i < 1800 && !nes.isCrash; i++) nes.frame(false);
  EXPECT_TRUE(wav.Close());
  EXPECT_EQ(std::filesystem::file_size(std::string(PELINOR_BINARY_DIR) + "/spritecans.wav"), 44 + wav.Pairs() * 4);
}

// The public sound test cartridges. Those marked false test what this unit does
// differently by design (instruction-grained timing, the sample channel's one-byte buffer):
// they must still run to a result without crashing.
TEST(PAPUCartridge, SoundTestCartridges) {
  const std::string dir = std::string(PELINOR_TEST_ROMS) + "/apu/apu_test/";
  PELINOR_NEEDS(std::filesystem::exists(dir), "test cartridges not found at " << PELINOR_TEST_ROMS);
  struct Case { const char* name; bool passes; };
  const Case cases[] = {{"1-len_ctr", true},         {"2-len_table", true}, {"3-irq_flag", true},
                        {"4-jitter", false},         {"5-len_timing", false}, {"6-irq_flag_timing", false},
                        {"7-dmc_basics", false},     {"8-dmc_rates", true}};
  for (const Case& c : cases) {
    PelinorTest::TestRomRunner runner;
    ASSERT_TRUE(runner.loadFile(dir + c.name + ".nes")) << runner.lastError;
    const PelinorTest::TestRomResult r = runner.run(600);
    EXPECT_FALSE(r.crashed) << c.name << ": " << r.error;
    EXPECT_TRUE(r.finished) << c.name << ": no result after " << r.frames << " frames";
    if (c.passes) {
      EXPECT_EQ(r.code, 0) << c.name << ": " << r.text;
    }
  }
}

// The averaging divides by multiplying with reciprocals; the results must equal truncating
// division for every triangle period and position, and for the sums of any pair.
TEST_F(PAPUTest, AveragingDivisionsAreExact) {
  NesCore::CHANNELTRIANGLE& t = papu->triangle;
  for (int period = 8; period < 2048; period++) {
    t.progTimerMax = period;
    t.sampleCondition = true;
    t.sampleValue = 0;
    for (int count = 1; count <= period + 1; count++) {
      t.progTimerCount = count;
      t.triangleCounter = count & 1 ? 20 : 3;
      papu->accCount = 0;
      papu->accSample(1);
      int want = std::min(16, count * 16 / (period + 1));
      if (t.triangleCounter >= 16) want = 16 - want;
      ASSERT_EQ(papu->triValue, want) << period << " " << count;
    }
  }
  for (int acc = 1; acc < 300; acc += 1) {
    for (int sum : {0, 1, 127, 1000, 127 * 41, 127 * 299}) {
      papu->reset();
      pairs.clear();
      papu->smpDmc = sum;
      papu->accCount = acc;
      papu->sample();
      ASSERT_EQ(pairs.size(), 1u);
      const int tnd = std::min(3263, ((sum * 16 / acc) * 128) >> 8);
      ASSERT_EQ(pairs[0].first, (papu->tnd_table[tnd] - 24991) * SCALE) << acc << " " << sum;
    }
  }
}

namespace {

// A sound unit of its own, with its output pairs and a memory map for the sample channel.
struct Unit {
  std::vector<std::pair<double, double>> pairs;
  std::unique_ptr<NesCore::NES> nes;
  NesCore::PAPU* papu = nullptr;
  Unit() {
    GameCore::OPTS opts;
    opts.onAudioSample = [this](double l, double r) { pairs.emplace_back(l, r); };
    nes = std::make_unique<NesCore::NES>(opts);
    auto m = std::make_unique<PelinorTest::RecordingMMAP>(nes.get());
    for (int a = 0xC000; a < 0xC400; a++) m->bytes[a] = (a * 37) & 0xFF;
    nes->mmap = std::move(m);
    papu = nes->papu.get();
  }
};

// Register writes at given calls: the channels' settings change while the calls run.
struct Write {
  int call, address, value;
};

// Both units get the writes due at a call.
void writeDue(const std::vector<Write>& aWrites, size_t& aNext, int aCall, Unit& a, Unit& b) {
  for (; aNext < aWrites.size() && aWrites[aNext].call <= aCall; aNext++) {
    a.papu->writeReg(aWrites[aNext].address, aWrites[aNext].value);
    b.papu->writeReg(aWrites[aNext].address, aWrites[aNext].value);
  }
}

// After the last call: the unit clocked otherwise ends in the same state as the one clocked
// call by call, with the same pairs, at least aPairs of them.
void expectSameEnd(Unit& aByCall, Unit& aOther, size_t aPairs) {
  aOther.papu->closeQueue();
  EXPECT_EQ(aByCall.papu->ToBytes(), aOther.papu->ToBytes());
  ASSERT_GT(aByCall.pairs.size(), aPairs);
  EXPECT_EQ(aByCall.pairs, aOther.pairs);
}

}  // namespace

// The frame loop queues the clock calls in which only counting happens and applies them
// channel by channel. Two units, one clocked call by call and one through the queue, must
// make the same pairs and end in the same state, through notes, silent channels with short
// periods, noise, sample-channel fetches, frame interrupts, register reads and writes.
TEST(PAPUQueue, QueuedClockMatchesCallByCall) {
  const std::vector<Write> writes = {
      {0, 0x4015, 0x1F},    {1, 0x4000, 0xA4},    {2, 0x4002, 0x40},    {3, 0x4003, 0x08},
      {4, 0x4004, 0x3F},    {5, 0x4006, 0x03},    {6, 0x4008, 0xFF},    {7, 0x400A, 0x54},
      {8, 0x400B, 0xF8},    {9, 0x400C, 0x23},    {10, 0x400E, 0x03},   {11, 0x400F, 0x08},
      {12, 0x4010, 0x4F},   {13, 0x4012, 0x00},   {14, 0x4013, 0x10},   {15, 0x4017, 0x00},
      {9000, 0x4002, 0xF0}, {12000, 0x400E, 0x8A}, {15000, 0x4017, 0x80}, {20000, 0x4001, 0x89},
      {26000, 0x4015, 0x0F}, {30000, 0x4010, 0x0F}, {30001, 0x4015, 0x1F}, {36000, 0x4008, 0x00},
  };
  Unit byCall, queued;
  uint32_t seed = 12345;
  size_t next = 0;
  for (int call = 0; call < 400000; call++) {
    writeDue(writes, next, call, byCall, queued);
    if (call % 997 == 0) {
      EXPECT_EQ(byCall.papu->readReg(0x4015), queued.papu->readReg(0x4015)) << call;
    }
    seed = seed * 1103515245u + 12345u;
    // Instruction lengths of 2 to 7 cycles, now and then a call of 0, 1 or 8 (halts).
    const int r = static_cast<int>((seed >> 16) % 40);
    const int cycles = r < 36 ? 2 + r % 6 : (r == 36 ? 0 : r == 37 ? 1 : 8);
    byCall.papu->clockFrameCounter(cycles);
    queued.papu->clockQueued(cycles);
    if (call % 50000 == 49999) {
      queued.papu->closeQueue();
      ASSERT_EQ(byCall.papu->ToBytes(), queued.papu->ToBytes()) << call;
    }
  }
  expectSameEnd(byCall, queued, 1000u);
  EXPECT_EQ(byCall.nes->cpu->cyclesToHalt, queued.nes->cpu->cyclesToHalt);
  EXPECT_EQ(byCall.nes->cpu->irqRequested, queued.nes->cpu->irqRequested);
}

// A wait loop's clock calls come as runs: its instructions' cycles over and over. A unit
// clocked through clockRun must make the same pairs and end in the same state as one clocked
// call by call, through triangle notes of short and long periods (and a period cut below
// the running timer), silent and playing squares, noise, sample fetches that halt the
// processor and frame interrupts, which end a run early.
TEST(PAPUQueue, RunsOfCallsMatchCallByCall) {
  const std::vector<Write> writes = {
      {0, 0x4015, 0x0F},      {1, 0x4000, 0xBF},      {2, 0x4002, 0x80},      {3, 0x4003, 0x09},
      {6, 0x4008, 0xFF},      {7, 0x400A, 0x30},      {8, 0x400B, 0xF8},      {9, 0x400C, 0x3F},
      {10, 0x400E, 0x05},     {11, 0x400F, 0x08},     {15, 0x4017, 0x40},     {40000, 0x400A, 0x09},
      {60000, 0x400B, 0xF0},  {60001, 0x400A, 0xFF},  {90000, 0x400A, 0x02},  {120000, 0x4017, 0x00},
      {121000, 0x4017, 0x40}, {150000, 0x4004, 0x3F}, {150001, 0x4006, 0x20}, {150002, 0x4007, 0x08},
      {180000, 0x4010, 0x4F}, {180001, 0x4012, 0x00}, {180002, 0x4013, 0x10}, {180003, 0x4015, 0x1F},
      {230000, 0x400A, 0x60}, {230001, 0x400B, 0xF9}, {260000, 0x400E, 0x00}, {300000, 0x4015, 0x00},
  };
  Unit byCall, runs;
  uint32_t seed = 777;
  const auto random = [&seed](int n) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
  };
  size_t next = 0;
  int pattern[4] = {3, 3, 3, 3};
  int length = 1, first = 0;
  int call = 0, round = 0;
  long early = 0;
  while (call < 340000) {
    writeDue(writes, next, call, byCall, runs);
    // A loop of one to four instructions of 2 to 7 cycles (often all alike), for up to a
    // few hundred calls, from any of its instructions on (the last loop again, at times), or
    // the last loop going on where it stopped, as the frame loop takes it line by line; now
    // and then a single call.
    const int choice = random(4);
    if (choice < 2) {
      length = 1 + random(4);
      const bool alike = random(2) == 0;
      for (int& p : pattern) p = alike ? 3 : 2 + random(6);
    }
    if (choice < 3) first = random(length);
    const int count = random(5) == 0 ? 1 : 1 + random(300);
    if (count == 1 && random(2) == 0) {
      runs.papu->clockQueued(pattern[first]);
      byCall.papu->clockFrameCounter(pattern[first]);
    } else {
      const int done = runs.papu->clockRun(pattern, length, first, count);
      ASSERT_GE(done, 1);
      ASSERT_LE(done, count);
      if (done < count) {
        early++;
        ASSERT_TRUE(runs.nes->cpu->irqRequested || runs.nes->cpu->cyclesToHalt != 0) << call;
      }
      for (int i = 0; i < done; i++) byCall.papu->clockFrameCounter(pattern[(first + i) % length]);
      call += done - 1;
      first = (first + done) % length;
    }
    call++;
    // What the processor would see: the same requests; then they are taken.
    ASSERT_EQ(byCall.nes->cpu->irqRequested, runs.nes->cpu->irqRequested) << call;
    ASSERT_EQ(byCall.nes->cpu->cyclesToHalt, runs.nes->cpu->cyclesToHalt) << call;
    for (Unit* u : {&byCall, &runs}) {
      u->nes->cpu->irqRequested = false;
      u->nes->cpu->cyclesToHalt = 0;
    }
    if (++round % 50 == 0) {
      runs.papu->closeQueue();
      ASSERT_EQ(byCall.papu->ToBytes(), runs.papu->ToBytes()) << call;
    }
  }
  expectSameEnd(byCall, runs, 10000u);
  EXPECT_GT(early, 10);
}

// Runs of equal calls go pair after pair, the triangle by its levels over a turn of the
// sequence (short periods) or by sums along the calls' timers (longer ones), and a run
// short of its pair waits for the next. Each case: a triangle period at the edges of those
// tables, a few call lengths taken in turn (more than the tables kept at once), runs of 1
// to 300 calls with single calls and register writes between them (the triangle muted and
// back, which leaves its level apart from its step; a period cut below the running timer).
TEST(PAPUQueue, EqualCallRunsMatchCallByCall) {
  struct Case {
    const char* what;
    int period;
    std::vector<int> lengths;
  };
  const std::vector<Case> cases = {
      {"shortest audible period", 8, {3}},
      {"short period, lengths in turn", 40, {2, 3, 4, 5, 7}},
      {"last period by phase", 255, {3, 4}},
      {"first period beyond it", 256, {3, 6}},
      {"long period", 1200, {2, 3, 4}},
      {"longest period", 2047, {3, 5}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Unit byCall, runs;
    const std::vector<Write> setup = {
        {0, 0x4015, 0x0F}, {0, 0x4000, 0xBF}, {0, 0x4002, 0x90},          {0, 0x4003, 0x08},
        {0, 0x4008, 0xFF}, {0, 0x400A, c.period & 0xFF}, {0, 0x400B, 0xF8 | (c.period >> 8)}, {0, 0x400C, 0x3F},
        {0, 0x400E, 0x03}, {0, 0x400F, 0x08}, {0, 0x4017, 0x40},
    };
    size_t next = 0;
    writeDue(setup, next, 0, byCall, runs);
    uint32_t seed = 99u + static_cast<uint32_t>(c.period);
    const auto random = [&seed](int n) {
      seed = seed * 1103515245u + 12345u;
      return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    size_t turn = 0;
    for (int round = 0; round < 1500; round++) {
      const int n = c.lengths[turn % c.lengths.size()];
      if (random(3) == 0) turn++;
      const int r = random(40);
      if (r == 0) {
        // Muted and back: the level stays while the step runs on in between.
        const std::vector<Write> toggle = {{0, 0x4015, 0x0B}};
        size_t i = 0;
        writeDue(toggle, i, 0, byCall, runs);
      } else if (r == 1) {
        const std::vector<Write> back = {{0, 0x4015, 0x0F}, {0, 0x4008, 0xFF}, {0, 0x400B, 0xF8 | (c.period >> 8)}};
        size_t i = 0;
        writeDue(back, i, 0, byCall, runs);
      } else if (r == 2) {
        // A period cut below the running timer, then the case's period again.
        const int cut = 8 + random(c.period - 7);
        const std::vector<Write> period = {{0, 0x400A, cut & 0xFF}, {0, 0x400B, 0xF8 | (cut >> 8)}};
        size_t i = 0;
        writeDue(period, i, 0, byCall, runs);
      } else if (r == 3) {
        const std::vector<Write> period = {{0, 0x400A, c.period & 0xFF}, {0, 0x400B, 0xF8 | (c.period >> 8)}};
        size_t i = 0;
        writeDue(period, i, 0, byCall, runs);
      }
      if (random(6) == 0) {
        runs.papu->clockQueued(n);
        byCall.papu->clockFrameCounter(n);
        continue;
      }
      const int count = random(4) == 0 ? 1 + random(6) : 1 + random(300);
      const int done = runs.papu->clockRun(&n, 1, 0, count);
      ASSERT_GE(done, 1);
      for (int i = 0; i < done; i++) byCall.papu->clockFrameCounter(n);
      ASSERT_EQ(byCall.nes->cpu->irqRequested, runs.nes->cpu->irqRequested) << round;
      if (round % 100 == 99) {
        runs.papu->closeQueue();
        ASSERT_EQ(byCall.papu->ToBytes(), runs.papu->ToBytes()) << round;
      }
    }
    expectSameEnd(byCall, runs, 1000u);
  }
}
