#include "core/audio/CHANNELNOISE.h"

#include "core/audio/PAPU.h"
#include "core/audio/Recip.h"

namespace NesCore {

CHANNELNOISE::CHANNELNOISE(PAPU* aOtherPapu) : papu(aOtherPapu) {}

void CHANNELNOISE::reset() {
  shiftNow = false;
  isEnabled = false;
  envDecayDisable = false;
  envDecayLoopEnable = false;
  lengthCounterEnable = false;
  lengthCounter = 0;
  progTimerCount = 0;
  progTimerMax = 0;
  envDecayRate = 0;
  envDecayCounter = 0;
  envVolume = 0;
  masterVolume = 0;
  tmp = 0;
  shiftReg = 1;
  randomBit = 0;
  randomMode = 0;
  sampleValue = 0;
}

void CHANNELNOISE::writeReg(int address, int value) {
  switch (address) {
    case 0x400C:
      envDecayDisable = (value & 0x10) != 0;
      envDecayRate = value & 0xF;
      envDecayLoopEnable = (value & 0x20) != 0;
      lengthCounterEnable = (value & 0x20) == 0;
      masterVolume = envDecayDisable ? envDecayRate : envVolume;
      break;
    case 0x400E:
      progTimerMax = papu->getNoiseWaveLength(value & 0xF);
      randomMode = value >> 7;
      break;
    case 0x400F:
      // A disabled channel keeps its length counter at 0.
      if (isEnabled) lengthCounter = papu->getLengthMax(value & 0xF8);
      envReset = true;
      break;
    default:
      break;
  }
}

void CHANNELNOISE::setEnabled(bool value) {
  isEnabled = value;
  if (!value) lengthCounter = 0;
  updateSampleValue();
}

// Status bit of $4015: set while the length counter is still running.
int CHANNELNOISE::getLengthStatus() const { return (lengthCounter == 0 || !isEnabled) ? 0 : 1; }

void CHANNELNOISE::clockLengthCounter() {
  if (lengthCounterEnable && lengthCounter > 0) lengthCounter--;
}

void CHANNELNOISE::clockEnvDecay() {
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

// The timer counts cycles, whatever calls bring them: a run of calls goes as one call of
// all their cycles.
void CHANNELNOISE::stepTimersWithShifts(const ClockRun& aRun, int aTotal) {
  const int period = progTimerMax;
  if (period <= 0 && aRun.calls() > 0) {
    // Without a period nothing shifts: the timer runs down to 0 and holds there, and the
    // output stays as it is.
    progTimerCount = progTimerCount - aTotal > 0 ? progTimerCount - aTotal : 0;
    accCount += aTotal;
    accValue += aTotal * sampleValue;
    return;
  }
  const int on = (isEnabled && lengthCounter > 0) ? masterVolume : 0;
  const int tap = randomMode == 0 ? 1 : 6;
  if (on == 0 && sampleValue == 0 && progTimerCount > 0 && aTotal >= 0) {
    // Silent: the shifts, every period cycles from the timer on, add nothing to the sum,
    // and the register takes them several at a time (below).
    int shifts = 0;
    if (aTotal >= progTimerCount) {
      shifts = 1 + Recip::divide(aTotal - progTimerCount, period);
      progTimerCount += shifts * period - aTotal;
    } else {
      progTimerCount -= aTotal;
    }
    if (shifts > 0) {
      shiftReg = shiftedBy(shiftReg, tap, shifts, tmp);
      randomBit = tmp != 0 ? 0 : 1;
    }
    accCount += aTotal;
    return;
  }
  int timer = progTimerCount, reg = shiftReg, bit = randomBit, value = sampleValue, t = tmp;
  int sum = accValue;
  int left = aTotal;
  if (timer - left > 0) {
    timer -= left;
    sum += left * value;
    left = 0;
  }
  while (left > 0) {
    const int k = timer > 0 ? timer : 1;  // cycles up to and including the next shift
    if (k > left) {
      timer -= left;
      sum += left * value;
      break;
    }
    sum += (k - 1) * value;
    timer -= k;
    reg = shifted(reg, tap, t);
    bit = t != 0 ? 0 : 1;
    value = t != 0 ? 0 : on;
    timer += period;
    sum += value;
    left -= k;
  }
  progTimerCount = timer;
  shiftReg = reg;
  randomBit = bit;
  sampleValue = value;
  tmp = t;
  accValue = sum;
  accCount += aTotal;
}

}  // namespace NesCore
