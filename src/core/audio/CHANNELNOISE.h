#pragma once
#include "util/Bytes.h"

namespace NesCore {

class PAPU;

// The noise channel ($400C-$400F): a pseudo-random bit from a shift register, gated by an
// envelope and a length counter. Keeps its own running sum of output x cycles, which the
// sound unit reads and resets at every output pair.
class CHANNELNOISE {
 public:
  explicit CHANNELNOISE(PAPU* aOtherPapu);

  void reset();
  void writeReg(int address, int value);
  void setEnabled(bool value);
  void updateSampleValue() {
    if (isEnabled && lengthCounter > 0) sampleValue = randomBit * masterVolume;
  }
  int getLengthStatus() const;
  void clockLengthCounter();
  void clockEnvDecay();

  // Timer step for n processor cycles. Each cycle counts the timer down, shifts the
  // register when it reaches 0 and adds the output to the running sum; the cycles
  // between two shifts are taken together.
  void stepTimer(int n) {
    if (progTimerCount - n > 0) {
      progTimerCount -= n;
      accCount += n;
      accValue += n * sampleValue;
      return;
    }
    if (progTimerMax <= 0) {
      // No period yet: the register never shifts. Hold the counter at 0 instead of
      // letting it sink, which would make the first real period shift every cycle
      // until it caught up.
      progTimerCount = 0;
      accCount += n;
      accValue += n * sampleValue;
      return;
    }
    while (n > 0) {
      const int k = progTimerCount > 0 ? progTimerCount : 1;  // cycles up to and including the next shift
      if (k > n) {
        progTimerCount -= n;
        accValue += n * sampleValue;
        accCount += n;
        return;
      }
      accValue += (k - 1) * sampleValue;
      progTimerCount -= k;
      shift();
      progTimerCount += progTimerMax;
      accValue += sampleValue;
      accCount += k;
      n -= k;
    }
  }

  // One step of the shift register: the new bit 0 is bit 15 XOR bit 14 (long mode) or
  // bit 15 XOR bit 9 (short mode) of the shifted value; the output bit is its inverse.
  void shift() {
    shiftReg <<= 1;
    tmp = (shiftReg ^ (shiftReg << (randomMode == 0 ? 1 : 6))) & 0x8000;
    if (tmp != 0) {
      shiftReg |= 0x01;
      randomBit = 0;
      sampleValue = 0;
    } else {
      randomBit = 1;
      sampleValue = (isEnabled && lengthCounter > 0) ? masterVolume : 0;
    }
  }

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

  PAPU* papu;
  bool isEnabled = false;
  bool envDecayDisable = false;
  bool envDecayLoopEnable = false;
  bool lengthCounterEnable = false;
  bool envReset = false;
  bool shiftNow = false;
  int lengthCounter = 0;
  int progTimerCount = 0;
  int progTimerMax = 0;
  int envDecayRate = 0;
  int envDecayCounter = 0;
  int envVolume = 0;
  int masterVolume = 0;
  int shiftReg = 1;
  int randomBit = 0;
  int randomMode = 0;
  int sampleValue = 0;
  int accValue = 0;
  int accCount = 1;
  int tmp = 0;
};

}  // namespace NesCore
