#pragma once
#include <array>

#include "core/audio/ClockRun.h"

#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

class PAPU;

// One square-wave channel: duty sequencer, envelope, sweep and length counter.
// square1 ($4000-$4003) and square2 ($4004-$4007) differ only in their register base
// and in one term of the downward sweep.
class CHANNELSQUARE {
 public:
  // How far, in cycles, the timer may fall behind when its period is shorter than a call.
  static constexpr int MAX_LAG = 64;

  CHANNELSQUARE(PAPU* aOtherPapu, bool square1);

  void reset();
  void writeReg(int address, int value);
  void setEnabled(bool value);
  int getLengthStatus() const;
  void clockLengthCounter();
  void clockEnvDecay();
  void clockSweep();

  // The output level for the current duty step, or 0 while the channel is silenced.
  void updateSampleValue() {
    if (isEnabled && lengthCounter > 0 && progTimerMax > 7 &&
        !(sweepMode == 0 && progTimerMax + (progTimerMax >> (sweepShiftAmount & 31)) > 4095)) {
      const int i = dutyMode * 8 + squareCounter;
      if (static_cast<unsigned>(i) >= dutyLookup.size()) badDutyStep();
      sampleValue = masterVolume * dutyLookup[i];
    } else {
      sampleValue = 0;
    }
  }

  // Timer step for n processor cycles; advances the duty sequence at most once per call.
  void stepTimer(int n) { stepTimers(ClockRun(&n, 1, 0, 1), n); }

  // The calls of aRun (aTotal cycles in all); returns the sum of cycles x level over them,
  // each call's level taken after its timer step.
  int stepTimers(const ClockRun& aRun, int aTotal) {
    // No step within the run: the level holds.
    if (progTimerCount - aTotal > 0) {
      progTimerCount -= aTotal;
      return aTotal * sampleValue;
    }
    // A channel without a period (never written, silent) whose timer has run out steps on
    // every call and only sinks, to the lag limit, over calls of 2 cycles or more (the last
    // call may be shorter).
    if (progTimerMax == 0 && sampleValue == 0 && progTimerCount <= 0 && aRun.length == 1 && aRun.pattern[0] >= 2 &&
        (!aRun.hasHead || aRun.head >= 2)) {
      int timer = progTimerCount, steps = aRun.count;
      if (aRun.hasHead) {
        timer += 2 - aRun.head;
        if (timer < -MAX_LAG) timer = -MAX_LAG;
        steps++;
      }
      const int body = aRun.count * (aRun.pattern[0] - 2);
      timer = timer - body < -MAX_LAG ? -MAX_LAG : timer - body;
      if (aRun.hasLast) {
        timer += 2 - aRun.last;
        if (timer < -MAX_LAG) timer = -MAX_LAG;
        steps++;
      }
      progTimerCount = timer;
      squareCounter = (squareCounter + steps) & 7;
      return 0;
    }
    return stepTimersWithSteps(aRun, aTotal);
  }

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  PAPU* papu;
  // Duty waveforms, 8 steps per mode: 12.5 %, 25 %, 50 % and 25 % inverted.
  static constexpr std::array<int, 32> dutyLookup = {0, 1, 0, 0, 0, 0, 0, 0,  //
                                                     0, 1, 1, 0, 0, 0, 0, 0,  //
                                                     0, 1, 1, 1, 1, 0, 0, 0,  //
                                                     1, 0, 0, 1, 1, 1, 1, 1};
  static constexpr std::array<int, 32> impLookup = {1, -1, 0, 0, 0, 0, 0, 0,  //
                                                    1, 0,  -1, 0, 0, 0, 0, 0,  //
                                                    1, 0,  0, 0, -1, 0, 0, 0,  //
                                                    -1, 0, 1, 0, 0, 0, 0, 0};
  bool sqr1 = false;
  bool isEnabled = false;
  bool lengthCounterEnable = false;
  bool sweepActive = false;
  bool envDecayDisable = false;
  bool envDecayLoopEnable = false;
  bool envReset = false;
  bool sweepCarry = false;
  bool updateSweepPeriod = false;
  int progTimerCount = 0;
  int progTimerMax = 0;
  int lengthCounter = 0;
  int squareCounter = 0;
  int sweepCounter = 0;
  int sweepCounterMax = 0;
  int sweepMode = 0;
  int sweepShiftAmount = 0;
  int envDecayRate = 0;
  int envDecayCounter = 0;
  int envVolume = 0;
  int masterVolume = 0;
  int dutyMode = 0;
  int sweepResult = 0;
  int sampleValue = 0;
  int vol = 0;

 private:
  // stepTimers for a run in which the timer runs out.
  [[gnu::noinline]] int stepTimersWithSteps(const ClockRun& aRun, int aTotal);
  // stepTimersWithSteps for equal calls (with a first and a last of their own) in which the
  // timer, above 0, runs out once and the period (aPeriod) is no shorter than the run.
  int stepOnce(const ClockRun& aRun, int aTotal, int aPeriod, bool aAudible);
  [[noreturn]] void badDutyStep() const;
};

}  // namespace NesCore
