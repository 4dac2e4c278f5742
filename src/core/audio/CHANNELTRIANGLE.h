#pragma once
#include "core/audio/ClockRun.h"
#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

class PAPU;

// The triangle channel ($4008-$400B): a 32-step sequence gated by a linear counter and a
// length counter. sampleValue is the current step scaled by 16 (0-240).
class CHANNELTRIANGLE {
 public:
  explicit CHANNELTRIANGLE(PAPU* aOtherPapu);

  void reset();
  void writeReg(int address, int value);
  int readReg(int /*address*/) const { return 0; }
  void setEnabled(bool value);
  int getLengthStatus() const;
  void clockLengthCounter();
  void clockLinearCounter();
  void updateSampleCondition() {
    sampleCondition = isEnabled && progTimerMax > 7 && linearCounter > 0 && lengthCounter > 0;
  }

  // Timer step for n processor cycles; the sequence holds while either counter is 0.
  void stepTimer(int n) {
    stepTimers(ClockRun(&n, 1, 0, 1), [](int, int, int, int) {});
  }

  // The level the sequence gives a step (0-31): down from 15 to 0, then up, times 16.
  static int stepLevel(int step) { return step >= 0x10 ? (step & 0xF) << 4 : ((step & 0xF) ^ 0xF) << 4; }

  // The calls of aRun; after(cycles, timer, step, level) follows each call with the state it left.
  template <class After>
  void stepTimers(const ClockRun& aRun, After after) {
    const int period = progTimerMax;
    const bool running = linearCounter > 0 && lengthCounter > 0;
    int timer = progTimerCount, step = triangleCounter, level = sampleValue;
    aRun.forEach([&](int n) {
      if (period > 0) {
        timer -= n;
        while (timer <= 0) {
          timer += period + 1;
          if (running) {
            step = (step + 1) & 0x1F;
            if (isEnabled) level = stepLevel(step);
          }
        }
      }
      after(n, timer, step, level);
    });
    progTimerCount = timer;
    triangleCounter = step;
    sampleValue = level;
  }

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  PAPU* papu;
  bool isEnabled = false;
  bool sampleCondition = false;
  bool lengthCounterEnable = false;
  bool lcHalt = true;
  bool lcControl = false;
  int progTimerCount = 0;
  int progTimerMax = 0;
  int triangleCounter = 0;
  int lengthCounter = 0;
  int linearCounter = 0;
  int lcLoadValue = 0;
  int sampleValue = 0xF;
  int tmp = 0;
};

}  // namespace NesCore
