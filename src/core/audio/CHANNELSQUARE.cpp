#include "core/audio/CHANNELSQUARE.h"

#include <stdexcept>
#include <string>

#include "core/audio/PAPU.h"

namespace NesCore {

CHANNELSQUARE::CHANNELSQUARE(PAPU* aOtherPapu, bool square1) : papu(aOtherPapu), sqr1(square1) {}

void CHANNELSQUARE::reset() {
  vol = 0;
  sweepCarry = false;
  envDecayLoopEnable = false;
  isEnabled = false;
  lengthCounterEnable = false;
  sweepActive = false;
  envDecayDisable = false;
  progTimerCount = 0;
  progTimerMax = 0;
  lengthCounter = 0;
  squareCounter = 0;
  sweepCounter = 0;
  sweepCounterMax = 0;
  sweepMode = 0;
  sweepShiftAmount = 0;
  envDecayRate = 0;
  envDecayCounter = 0;
  envVolume = 0;
  masterVolume = 0;
  dutyMode = 0;
}

void CHANNELSQUARE::writeReg(int address, int value) {
  const int reg = address - (sqr1 ? 0x4000 : 0x4004);
  switch (reg) {
    case 0:
      envDecayDisable = (value & 0x10) != 0;
      envDecayRate = value & 0xF;
      envDecayLoopEnable = (value & 0x20) != 0;
      dutyMode = (value >> 6) & 0x3;
      lengthCounterEnable = (value & 0x20) == 0;
      masterVolume = envDecayDisable ? envDecayRate : envVolume;
      updateSampleValue();
      break;
    case 1:
      sweepActive = (value & 0x80) != 0;
      sweepCounterMax = (value >> 4) & 7;
      sweepMode = (value >> 3) & 1;
      sweepShiftAmount = value & 7;
      updateSweepPeriod = true;
      break;
    case 2:
      progTimerMax = (progTimerMax & 0x700) | value;
      break;
    case 3:
      progTimerMax = (progTimerMax & 0xFF) | ((value & 0x7) << 8);
      if (isEnabled) lengthCounter = papu->getLengthMax(value & 0xF8);
      envReset = true;
      break;
    default:
      break;
  }
}

void CHANNELSQUARE::setEnabled(bool value) {
  isEnabled = value;
  if (!value) lengthCounter = 0;
  updateSampleValue();
}

// Status bit of $4015: set while the length counter is still running.
int CHANNELSQUARE::getLengthStatus() const { return (lengthCounter == 0 || !isEnabled) ? 0 : 1; }

void CHANNELSQUARE::clockLengthCounter() {
  if (lengthCounterEnable && lengthCounter > 0) {
    lengthCounter--;
    if (lengthCounter == 0) updateSampleValue();
  }
}

void CHANNELSQUARE::clockEnvDecay() {
  if (envReset) {
    envReset = false;
    envDecayCounter = envDecayRate + 1;
    envVolume = 0xF;
  } else if (--envDecayCounter <= 0) {
    envDecayCounter = envDecayRate + 1;
    if (envVolume > 0)
      envVolume--;
    else
      envVolume = envDecayLoopEnable ? 0xF : 0;
  }
  masterVolume = envDecayDisable ? envDecayRate : envVolume;
  updateSampleValue();
}

void CHANNELSQUARE::clockSweep() {
  if (--sweepCounter <= 0) {
    sweepCounter = sweepCounterMax + 1;
    if (sweepActive && sweepShiftAmount > 0 && progTimerMax > 7) {
      sweepCarry = false;
      const int d = progTimerMax >> (sweepShiftAmount & 31);
      if (sweepMode == 0) {
        progTimerMax += d;
        if (progTimerMax > 4095) {
          progTimerMax = 4095;
          sweepCarry = true;
        }
      } else {
        progTimerMax = progTimerMax - d + (sqr1 ? 1 : 0);
      }
    }
  }
  if (updateSweepPeriod) {
    updateSweepPeriod = false;
    sweepCounter = sweepCounterMax + 1;
  }
}

void CHANNELSQUARE::badDutyStep() const {
  throw std::runtime_error("CHANNELSQUARE: duty step out of range (mode " + std::to_string(dutyMode) + ", step " +
                           std::to_string(squareCounter) + ")");
}

int CHANNELSQUARE::stepTimersWithSteps(const ClockRun& aRun, int aTotal) {
  const int period = (progTimerMax + 1) * 2;
  const bool audible = isEnabled && lengthCounter > 0 && progTimerMax > 7 &&
                       !(sweepMode == 0 && progTimerMax + (progTimerMax >> (sweepShiftAmount & 31)) > 4095);
  if (progTimerCount > 0 && period >= aTotal && aRun.length == 1 && aRun.pattern[0] > 0)
    return stepOnce(aRun, aTotal, period, audible);
  int timer = progTimerCount, step = squareCounter, level = sampleValue, sum = 0;
  // One call: at most one step, whose level (the new duty step's, or 0 when silent) counts
  // for the whole call.
  const auto call = [&](int n) {
    timer -= n;
    if (timer <= 0) {
      timer += period;
      step = (step + 1) & 7;
      if (audible) {
        const int d = dutyMode * 8 + step;
        if (static_cast<unsigned>(d) >= dutyLookup.size()) {
          progTimerCount = timer;
          squareCounter = step;
          badDutyStep();
        }
        level = masterVolume * dutyLookup[d];
      } else {
        level = 0;
      }
      if (timer < -MAX_LAG) timer = -MAX_LAG;
    }
    sum += n * level;
  };
  // The first call of its own, the pattern's calls, then the last one of its own.
  if (aRun.hasHead) call(aRun.head);
  const ClockRun body = aRun.body();
  if (!audible && level == 0 && timer <= 0 && body.count > 0 && period <= body.least()) {
    // A silent channel whose period is no longer than any call steps on each call once its
    // timer has run out, and the timer only sinks, to the lag limit.
    const long long t = static_cast<long long>(timer) + static_cast<long long>(body.count) * period -
                        (aTotal - (aRun.hasLast ? aRun.last : 0) - (aRun.hasHead ? aRun.head : 0));
    timer = t < -MAX_LAG ? -MAX_LAG : static_cast<int>(t);
    step = (step + body.count) & 7;
  } else if (body.equalCalls()) {
    // The stretches without a step at once, each step call by call.
    const int n = body.pattern[0];
    for (int left = body.count; left > 0;) {
      const int quiet = ClockRun::callsAbove(timer, n, left);
      if (quiet > 0) {
        timer -= quiet * n;
        sum += quiet * n * level;
        left -= quiet;
      } else {
        call(n);
        left--;
      }
    }
  } else {
    body.forEach(call);
  }
  if (aRun.hasLast) call(aRun.last);
  progTimerCount = timer;
  squareCounter = step;
  sampleValue = level;
  return sum;
}

// The timer runs out once, in the call that brings the cycles to it, and the period outlasts
// the rest: the calls before it keep the level, it and those after take the new step's.
int CHANNELSQUARE::stepOnce(const ClockRun& aRun, int aTotal, int aPeriod, bool aAudible) {
  const int n = aRun.pattern[0];
  const int head = aRun.hasHead ? aRun.head : 0;
  int before, cycles;
  if (aRun.hasHead && head >= progTimerCount) {
    before = 0;
    cycles = head;
  } else {
    const int k = Recip::divide(progTimerCount - head + n - 1, n);
    before = head + (k <= aRun.count ? k - 1 : aRun.count) * n;
    cycles = k <= aRun.count ? n : aRun.last;
  }
  const int step = (squareCounter + 1) & 7;
  int level = 0;
  if (aAudible) {
    const int d = dutyMode * 8 + step;
    if (static_cast<unsigned>(d) >= dutyLookup.size()) {
      progTimerCount += aPeriod - before - cycles;
      squareCounter = step;
      badDutyStep();
    }
    level = masterVolume * dutyLookup[d];
  }
  const int sum = sampleValue * before + level * (aTotal - before);
  progTimerCount += aPeriod - aTotal;
  squareCounter = step;
  sampleValue = level;
  return sum;
}

}  // namespace NesCore
