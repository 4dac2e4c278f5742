#pragma once
#include "core/audio/ClockRun.h"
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
  void stepTimer(int n) { stepTimers(ClockRun(&n, 1, 0, 1), n); }

  // The timer steps of the calls of aRun (aTotal cycles in all), as stepTimer for each (in a
  // run of more than one call, no call is negative), which is as one call of aTotal cycles.
  void stepTimers(const ClockRun& aRun, int aTotal) {
    // No shift within the run.
    if (progTimerCount - aTotal > 0) {
      progTimerCount -= aTotal;
      accCount += aTotal;
      accValue += aTotal * sampleValue;
      return;
    }
    stepTimersWithShifts(aRun, aTotal);
  }

  // One step of the shift register: the new bit 0 is bit 15 XOR bit 14 (long mode, tap 1)
  // or bit 15 XOR bit 9 (short mode, tap 6) of the shifted value, returned in feedback
  // as 0x8000 or 0; the output bit is its inverse.
  static int shifted(int reg, int tap, int& feedback) {
    reg <<= 1;
    feedback = (reg ^ (reg << tap)) & 0x8000;
    return feedback != 0 ? reg | 0x01 : reg;
  }
  // aCount steps of shifted at once: the new bit 0 of each step is bit 14 XOR bit 14 - tap
  // of the register before it, so up to 15 - tap of them come from the register as it is.
  static int shiftedBy(int reg, int tap, int aCount, int& feedback) {
    unsigned r = static_cast<unsigned>(reg);
    unsigned bits = 0;
    for (int left = aCount; left > 0;) {
      const int k = left < 15 - tap ? left : 15 - tap;
      bits = ((r >> (15 - k)) ^ (r >> (15 - tap - k))) & ((1u << k) - 1);
      r = (r << k) | bits;
      left -= k;
    }
    feedback = (bits & 1) != 0 ? 0x8000 : 0;
    return static_cast<int>(r);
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

 private:
  // stepTimers for a run in which the timer runs out, or without a period. Only the timer,
  // the register, the output and the sums change, so they live in locals and the rest is
  // read once.
  [[gnu::noinline]] void stepTimersWithShifts(const ClockRun& aRun, int aTotal);
};

}  // namespace NesCore
