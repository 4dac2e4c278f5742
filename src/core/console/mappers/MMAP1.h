#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 1 (MMC1): registers loaded one bit per write through a five-bit serial port.
class MMAP1 : public MMAP {
 public:
  using MMAP::MMAP;

  void reset() override;
  void write(int address, int value) override;
  void loadROM() override;
  void Serialize(KIROCore::Archive& aArchive) override;

  void setReg(int reg, int value);
  static int getRegNumber(int address);

  int regBuffer = 0;
  int regBufferCounter = 0;
  int mirroring = 0;
  int oneScreenMirroring = 0;
  int prgSwitchingArea = 1;
  int prgSwitchingSize = 1;
  int vromSwitchingSize = 0;
  int romSelectionReg0 = 0;
  int romSelectionReg1 = 0;
  int romBankSelect = 0;
};

}  // namespace NesCore
