#pragma once
#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

class PAPU;

// The delta-modulation channel ($4010-$4013 and bit 4 of $4015): plays 1-bit delta-coded
// samples fetched from cartridge memory, stealing 4 processor cycles per byte, and can
// raise an interrupt at the end of a sample. sample is its output level 0-127.
class CHANNELDM {
 public:
  static constexpr int MODE_NORMAL = 0;
  static constexpr int MODE_LOOP = 1;
  static constexpr int MODE_IRQ = 2;

  explicit CHANNELDM(PAPU* aOtherPapu);

  void reset();
  void writeReg(int address, int value);
  void setEnabled(bool value);
  int getLengthStatus() const;
  bool getIrqStatus() const { return irqGenerated; }
  void clockDmc();
  void endOfSample();
  void nextSample();

  // Timer step for n processor cycles; the timer runs only while the channel is enabled.
  void stepTimer(int n) {
    if (!isEnabled) return;
    shiftCounter -= n * 8;
    if (dmaFrequency <= 0) {
      // No rate set yet: hold instead of sinking, so that the first rate written does
      // not play a burst of queued bits at once.
      if (shiftCounter < 0) shiftCounter = 0;
      return;
    }
    while (shiftCounter <= 0) {
      shiftCounter += dmaFrequency;
      clockDmc();
    }
  }

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  PAPU* papu;
  bool isEnabled = false;
  bool hasSample = false;
  bool irqGenerated = false;
  int playMode = 0;
  int dmaFrequency = 0;
  int dmaCounter = 0;
  int deltaCounter = 0;
  int playStartAddress = 0;
  int playAddress = 0;
  int playLength = 0;
  int playLengthCounter = 0;
  int shiftCounter = 0;
  int reg4012 = 0;
  int reg4013 = 0;
  int sample = 0;
  int dacLsb = 0;
  int data = 0;
};

}  // namespace NesCore
