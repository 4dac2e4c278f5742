#pragma once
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
    stepTimers(&n, 1, [](int, int, int, int) {});
  }

  // The timer steps of a run of calls of n[0], n[1], ... n[count - 1] cycles, as stepTimer
  // for each; after each step, after(cycles, progTimerCount, triangleCounter, sampleValue)
  // sees the state it left. Within a run only those three change, so they live in locals.
  template <class After>
  void stepTimers(const int* n, int count, After after) {
    const int period = progTimerMax;
    const bool running = linearCounter > 0 && lengthCounter > 0;
    int timer = progTimerCount, step = triangleCounter, level = sampleValue;
    for (int i = 0; i < count; i++) {
      if (period > 0) {
        timer -= n[i];
        while (timer <= 0) {
          timer += period + 1;
          if (running) {
            step = (step + 1) & 0x1F;
            // Falls from 15 to 0 over steps 0-15, rises from 0 to 15 over steps 16-31.
            if (isEnabled) level = step >= 0x10 ? (step & 0xF) << 4 : ((step & 0xF) ^ 0xF) << 4;
          }
        }
      }
      after(n[i], timer, step, level);
    }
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
