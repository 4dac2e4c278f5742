#pragma once
#include "util/Bytes.h"

namespace NesCore {

class PAPU;

// The triangle channel ($4008-$400B): a 32-step sequence gated by a linear counter and a
// length counter. sampleValue is the current step scaled by 16 (0-240).
class CHANNELTRIANGLE {
 public:
  explicit CHANNELTRIANGLE(PAPU* aOtherPapu);

  void reset();
  void writeReg(int address, int value);
  int readReg(int address) const { return 0; }
  void setEnabled(bool value);
  int getLengthStatus() const;
  void clockLengthCounter();
  void clockLinearCounter();
  void updateSampleCondition() {
    sampleCondition = isEnabled && progTimerMax > 7 && linearCounter > 0 && lengthCounter > 0;
  }

  // Timer step for n processor cycles; the sequence holds while either counter is 0.
  void stepTimer(int n) {
    if (progTimerMax <= 0) return;
    progTimerCount -= n;
    while (progTimerCount <= 0) {
      progTimerCount += progTimerMax + 1;
      if (linearCounter > 0 && lengthCounter > 0) {
        triangleCounter = (triangleCounter + 1) & 0x1F;
        if (isEnabled) {
          // Falls from 15 to 0 over steps 0-15, rises from 0 to 15 over steps 16-31.
          sampleValue = triangleCounter >= 0x10 ? (triangleCounter & 0xF) << 4 : ((triangleCounter & 0xF) ^ 0xF) << 4;
        }
      }
    }
  }

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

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
