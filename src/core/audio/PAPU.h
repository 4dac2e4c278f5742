#pragma once
#include "util/Bytes.h"

namespace NesCore {

class NES;

// The sound unit: register decoding, frame counter, mixing and sample output.
class PAPU {
 public:
  explicit PAPU(NES* aNes);

  void reset();
  void writeReg(int address, int value);
  int readReg(int address);
  void clockFrameCounter(int nCycles);

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

  NES* nes;
};

}  // namespace NesCore
