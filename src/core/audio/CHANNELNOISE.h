#pragma once
#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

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
  void stepTimer(int n) { stepTimers(&n, 1); }

  // The timer steps of a run of calls of n[0], n[1], ... n[count - 1] cycles, as stepTimer
  // for each (in a run of more than one call, no n[i] is negative). Within a run only the
  // timer, the register, the output and the sums change, so they live in locals and the
  // rest is read once.
  void stepTimers(const int* n, int count) {
    const int period = progTimerMax;
    if (period <= 0 && count > 0) {
      // Without a period nothing shifts: the timer runs down to 0 and holds there, and the
      // output stays as it is.
      int total = 0;
      for (int i = 0; i < count; i++) total += n[i];
      progTimerCount = progTimerCount - total > 0 ? progTimerCount - total : 0;
      accCount += total;
      accValue += total * sampleValue;
      return;
    }
    const int on = (isEnabled && lengthCounter > 0) ? masterVolume : 0;
    const int tap = randomMode == 0 ? 1 : 6;
    int timer = progTimerCount, reg = shiftReg, bit = randomBit, value = sampleValue, t = tmp;
    int sum = accValue, cycles = accCount;
    for (int i = 0; i < count; i++) {
      int left = n[i];
      cycles += left;
      if (timer - left > 0) {
        timer -= left;
        sum += left * value;
        continue;
      }
      if (period <= 0) {
        // No period yet: the register never shifts. Hold the counter at 0 instead of
        // letting it sink, which would make the first real period shift every cycle
        // until it caught up.
        timer = 0;
        sum += left * value;
        continue;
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
    }
    progTimerCount = timer;
    shiftReg = reg;
    randomBit = bit;
    sampleValue = value;
    tmp = t;
    accValue = sum;
    accCount = cycles;
  }

  // One step of the shift register: the new bit 0 is bit 15 XOR bit 14 (long mode, tap 1)
  // or bit 15 XOR bit 9 (short mode, tap 6) of the shifted value, returned in feedback
  // as 0x8000 or 0; the output bit is its inverse.
  static int shifted(int reg, int tap, int& feedback) {
    reg <<= 1;
    feedback = (reg ^ (reg << tap)) & 0x8000;
    return feedback != 0 ? reg | 0x01 : reg;
  }
  void shift() {
    shiftReg = shifted(shiftReg, randomMode == 0 ? 1 : 6, tmp);
    randomBit = tmp != 0 ? 0 : 1;
    sampleValue = tmp == 0 && isEnabled && lengthCounter > 0 ? masterVolume : 0;
  }

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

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
