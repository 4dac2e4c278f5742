/*
 * Register writes, the enable switch and the frame counter's clocks set the triangle channel's
 * period and its two gating counters here. The header's stepTimers then reads these to advance the
 * sequence, while sampleCondition tells PAPU whether to average the ramp or hold its last level.
 */
#include "core/audio/CHANNELTRIANGLE.h"

#include "core/audio/PAPU.h"

namespace NesCore {

CHANNELTRIANGLE::CHANNELTRIANGLE(PAPU* aOtherPapu) : papu(aOtherPapu) { reset(); }

void CHANNELTRIANGLE::reset() {
  progTimerCount = 0;
  progTimerMax = 0;
  triangleCounter = 0;
  isEnabled = false;
  sampleCondition = false;
  lengthCounter = 0;
  lengthCounterEnable = false;
  linearCounter = 0;
  lcLoadValue = 0;
  lcHalt = true;
  lcControl = false;
  tmp = 0;
  // 15 is no multiple of 16, so it never equals a stepLevel result, and PAPU skips its phase
  // tables until an enabled step sets the level.
  sampleValue = 0xF;
}

void CHANNELTRIANGLE::writeReg(int address, int value) {
  switch (address) {
    case 0x4008:
      lcControl = (value & 0x80) != 0;
      lcLoadValue = value & 0x7F;
      lengthCounterEnable = !lcControl;
      break;
    case 0x400A:
      progTimerMax = (progTimerMax & 0x700) | value;
      break;
    case 0x400B:
      // Keeps the low byte from $400A: 0xFD there and 2 here give 0x2FD.
      progTimerMax = (progTimerMax & 0xFF) | ((value & 0x07) << 8);
      // A disabled channel keeps its length counter at 0.
      if (isEnabled) lengthCounter = papu->getLengthMax(value & 0xF8);
      lcHalt = true;
      break;
    default:
      break;
  }
  updateSampleCondition();
}

void CHANNELTRIANGLE::setEnabled(bool value) {
  isEnabled = value;
  if (!value) lengthCounter = 0;
  updateSampleCondition();
}

// Status bit of $4015: set while the length counter is still running.
int CHANNELTRIANGLE::getLengthStatus() const { return (lengthCounter == 0 || !isEnabled) ? 0 : 1; }

void CHANNELTRIANGLE::clockLengthCounter() {
  if (lengthCounterEnable && lengthCounter > 0) {
    lengthCounter--;
    if (lengthCounter == 0) sampleCondition = false;
  }
}

void CHANNELTRIANGLE::clockLinearCounter() {
  if (lcHalt) {
    linearCounter = lcLoadValue;
    updateSampleCondition();
  } else if (linearCounter > 0) {
    linearCounter--;
    updateSampleCondition();
  }
  // Cleared only after the reload above. With lcControl set, each clock reloads; otherwise a load
  // value of 3 runs 3, 2, 1, 0.
  if (!lcControl) lcHalt = false;
}

}  // namespace NesCore
