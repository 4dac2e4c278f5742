#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/audio/CHANNELDM.h"
#include "core/audio/ClockRun.h"
#include "core/audio/Recip.h"
#include "core/audio/CHANNELNOISE.h"
#include "core/audio/CHANNELSQUARE.h"
#include "core/audio/CHANNELTRIANGLE.h"
#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

class NES;

// The sound unit: decodes $4000-$4017, runs the frame counter, advances the five channels
// by the processor cycles of each instruction, averages their outputs between sample
// pairs, mixes them through non-linear tables into a panned stereo pair with the DC offset
// removed, and hands 44100 pairs per emulated second to OPTS.onAudioSample.
class PAPU {
 public:
  static constexpr float CPU_FREQ_NTSC = 1789772.5f;

  explicit PAPU(NES* aOtherNes);

  void reset();
  void writeReg(int address, int value);
  int readReg(int address);
  void updateChannelEnable(int value);
  // Advances the unit by nCycles processor cycles; called after every instruction.
  void clockFrameCounter(int nCycles);
  // The frame loop's clock: the same as clockFrameCounter(nCycles), but a call in which
  // nothing can happen except counting (no output pair due, no frame-counter step, no
  // sample-channel fetch, no interrupt to request) is only queued. The queued calls are
  // applied together, one channel at a time, before the next call that does more, before
  // any register access and when the frame ends; the result is the same as call by call.
  void clockQueued(int nCycles) {
    // The cycles held back at the last output pair go with this call, as in the step.
    const int cycles = nCycles + extraCycles;
    const int total = queuedCycles + cycles;
    if (nCycles >= 0 && total <= quietLimit && queued < QUEUE_SIZE) {
      queue[queued++] = cycles;
      queuedCycles = total;
      extraCycles = 0;
      return;
    }
    clockAfterQueue(nCycles);
  }
  // The clock calls of a run of instructions that repeat: aCount calls of aPattern[aFirst],
  // aPattern[aFirst + 1], ... (aLength entries, taken round). The same as clockQueued for
  // each, but it stops after a call that requests an interrupt or halts the processor;
  // returns the number of calls made.
  int clockRun(const int* aPattern, int aLength, int aFirst, int aCount);
  // Applies the queued calls and queues nothing more until the next call starts the
  // queue anew; done before anything else reads or changes the unit.
  void closeQueue() {
    if (queued > 0 || pendingCount > 0 || pendingHead >= 0) applyQueuedCalls();
    quietLimit = otherLimit = -1;
  }
  void frameCounterTick();
  void accSample(int cycles);
  void sample();
  void resetCounter();
  void initDACtables();
  void updateStereoPos();
  void setPanning(const std::vector<int>& pos);
  void setMasterVolume(int value);

  int getLengthMax(int value) const;
  int getDmcFrequency(int value) const;
  int getNoiseWaveLength(int value) const;

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  NES* nes;
  CHANNELSQUARE square1;
  CHANNELSQUARE square2;
  CHANNELTRIANGLE triangle;
  CHANNELNOISE noise;
  CHANNELDM dmc;

  int frameIrqCounter = 0;
  int frameIrqCounterMax = 4;
  int initCounter = 2048;
  int channelEnableValue = 0;
  int sampleRate = 44100;
  std::array<int, 32> lengthLookup{};
  std::array<int, 16> dmcFreqLookup{};
  std::array<int, 16> noiseWavelengthLookup{};
  std::vector<int> square_table;
  std::vector<int> tnd_table;
  bool frameIrqEnabled = false;
  bool frameIrqActive = false;
  bool frameClockNow = false;
  bool recordOutput = false;
  bool startedPlaying = false;
  bool initingHardware = false;
  int masterFrameCounter = 0;
  int derivedFrameCounter = 0;
  int countSequence = 0;
  int sampleTimer = 0;
  int frameTime = 0;
  int sampleTimerMax = 0;
  int sampleCount = 0;
  int triValue = 0;
  int smpSquare1 = 0;
  int smpSquare2 = 0;
  int smpTriangle = 0;
  int smpDmc = 0;
  int accCount = 0;
  int prevSampleL = 0;
  int prevSampleR = 0;
  int smpAccumL = 0;
  int smpAccumR = 0;
  int dacRange = 0;
  int dcValue = 0;
  int masterVolume = 256;
  int stereoPosLSquare1 = 0;
  int stereoPosLSquare2 = 0;
  int stereoPosLTriangle = 0;
  int stereoPosLNoise = 0;
  int stereoPosLDMC = 0;
  int stereoPosRSquare1 = 0;
  int stereoPosRSquare2 = 0;
  int stereoPosRTriangle = 0;
  int stereoPosRNoise = 0;
  int stereoPosRDMC = 0;
  int extraCycles = 0;
  int maxSample = 0;
  int minSample = 0;
  std::vector<int> panning;

 private:
  static constexpr int QUEUE_SIZE = 64;

  // One clock call, with all its events.
  void step(int nCycles);
  // A clock call that could not be queued: one that makes the next output pair joins the
  // queue, which is then applied; any other is a step of its own after the queue. Then
  // the queue starts anew.
  void clockAfterQueue(int nCycles);
  void applyQueuedCalls();
  // clockRun for calls of aCycles each while the queue is open: pair after pair, each with
  // the calls that make it at once, the calls of a run that ends short of a pair applied
  // at once too. Stops at a pair within which more than counting happens (left to the
  // call-by-call clock); returns the number of calls made.
  int uniformRun(int aCycles, int aCount);
  // The calls of aRun, none of which does more than count (see openQueue).
  void applyRun(const ClockRun& aRun);
  // The same with the run's cycles in all known (aTotal).
  void applyRun(const ClockRun& aRun, int aTotal);
  // The triangle's part of applyRun (aTotal cycles in all): a silent one whose timer does
  // not run out, or that has no period, only counts.
  void applyTriangle(const ClockRun& aRun, int aTotal) {
    if (!triangle.sampleCondition && (triangle.progTimerMax <= 0 || triangle.progTimerCount - aTotal > 0)) {
      if (triangle.progTimerMax > 0) triangle.progTimerCount -= aTotal;
      smpTriangle += aTotal * triValue;
      return;
    }
    applyTriangleSteps(aRun, aTotal);
  }
  void applyTriangleSteps(const ClockRun& aRun, int aTotal);
  // The rest of applyRun after the triangle.
  void applyOthers(const ClockRun& aRun, int aTotal) {
    smpSquare1 += square1.stepTimers(aRun, aTotal);
    smpSquare2 += square2.stepTimers(aRun, aTotal);
    noise.stepTimers(aRun, aTotal);
    masterFrameCounter += aTotal << 1;
    smpDmc += aTotal * dmc.sample;
    accCount += aTotal;
    sampleTimer += aTotal << 10;
  }
  // Starts the queue (it is empty): measures the cycles that calls from now on may bring
  // before one of them does more than count (quietLimit), and before one of them does
  // more than count and make an output pair (otherLimit); -1 when nothing may be queued.
  void openQueue();
  // The triangle's level for the averaging (triValue), from its timer within the current
  // step: a fraction of the step smooths the triangle's stairs into a ramp.
  void updateTriValue() {
    const int d = triangle.progTimerMax + 1;
    if (d != triDivisor) setTriangleDivisor(d);
    triValue = rampLevel(triangle.progTimerCount, triangle.triangleCounter, triangle.sampleValue);
  }
  // The same for a given timer, step and level; the divisor must be set for the period.
  int rampLevel(int timer, int step, int level) const {
    int v = rampValue(timer);
    if (step >= 16) v = 16 - v;
    return v + level;
  }
  // The ramp's part of it: 16 timer / divisor, at most 16.
  int rampValue(int timer) const {
    const int x = timer << 4;
    int v;
    if (static_cast<unsigned>(x) < Recip::MAX_X && triReciprocal != 0)
      v = static_cast<int>((static_cast<uint64_t>(x) * triReciprocal) >> Recip::SHIFT);
    else
      v = x / triDivisor;
    return v > 16 ? 16 : v;
  }
  // The triangle's levels over aCount calls of aCycles each in which its timer (aTimer,
  // counted down) does not run out: their sum, and the last one in aLast.
  int rampRun(int aTimer, int aStep, int aLevel, int aCycles, int aCount, int& aLast) const;
  // The triangle over a run of one pattern entry, stepping as it does: the sum of cycles x
  // level, and the last level in aLevel.
  int triangleRun(const ClockRun& aRun, int& aLevel);

  // Adds cycles x the channels' levels to the sums averaged at the next output pair.
  void accumulate(int cycles) {
    if (triangle.sampleCondition) updateTriValue();
    smpTriangle += cycles * triValue;
    smpDmc += cycles * dmc.sample;
    smpSquare1 += cycles * square1.sampleValue;
    smpSquare2 += cycles * square2.sampleValue;
    accCount += cycles;
  }
  // Takes a new triangle divisor (period + 1) and its reciprocal; throws when it is not positive.
  void setTriangleDivisor(int d);

  // Reciprocal of the triangle's period + 1 for the averaging, kept for the last divisor seen.
  int triDivisor = 0;
  uint64_t triReciprocal = 0;

  // The ramp values along the timers that calls of one length leave, summed: at timer t
  // (1 to the divisor), rampValue(t) + the sum at t - cycles (none at 0 and below). The
  // values of the calls between two steps are then the difference of two sums. Made for a
  // divisor and a call length, two at a time (a wait loop of one length, the one of another).
  static constexpr int MAX_RAMP_DIVISOR = 2048;
  struct RampSums {
    int divisor = 0;
    int cycles = 0;
    std::array<int, MAX_RAMP_DIVISOR + 1> sum{};
  };
  // The sums for the set divisor and calls of aCycles, made when missing; none for a divisor
  // beyond the table.
  const int* rampSums(int aCycles);
  std::array<RampSums, 2> rampTables{};
  int rampTableNext = 0;

  // The levels of a playing triangle over a whole turn of its sequence, by phase: step x
  // divisor + divisor - timer (the timer from 1 to the divisor), which a call of c cycles
  // moves on by c, round 32 x divisor, whatever steps it makes. level[phase] is the level
  // a call leaves there; chain[phase] = level[phase] + chain[phase - cycles] (none below
  // 0), so that the levels of calls of one length between two phases are a difference.
  // Made for short periods only, two at a time like the ramp sums.
  static constexpr int MAX_PHASE_DIVISOR = 256;
  struct PhaseLevels {
    int divisor = 0;
    int cycles = 0;
    std::array<int, 32 * MAX_PHASE_DIVISOR> level{};
    std::array<int, 32 * MAX_PHASE_DIVISOR> chain{};
  };
  // The levels for the set divisor and calls of aCycles, made when missing if aMake; none
  // for a divisor beyond the table.
  const PhaseLevels* phaseLevels(int aCycles, bool aMake);
  std::array<PhaseLevels, 2> phaseTables{};
  int phaseTableNext = 0;
  // triangleRun by phase, for a playing triangle whose timer is within the period and whose
  // level is its step's.
  int trianglePhaseRun(const PhaseLevels& aLevels, const ClockRun& aRun, int& aLevel);

  // The queued clock calls (their cycles, with any held back before) and their sum, which
  // counts the held-back run below too.
  std::array<int, QUEUE_SIZE> queue{};
  int queued = 0;
  int queuedCycles = 0;
  // Calls of a run held back like the queued ones, and before them: a first call of
  // pendingHead cycles (none when negative), then pendingCount calls of a pattern of up to
  // MAX_PENDING entries from entry pendingFirst on. A run that ends short of an output pair
  // waits here for the run that goes on with it.
  static constexpr int MAX_PENDING = 4;
  std::array<int, MAX_PENDING> pendingPattern{};
  int pendingLength = 0;
  int pendingFirst = 0;
  int pendingCount = 0;
  int pendingHead = -1;
  int quietLimit = -1;
  int otherLimit = -1;
};

}  // namespace NesCore
