#include "core/console/mappers/MMAP1.h"
#include "snapshot/Archive.h"

namespace NesCore {

void MMAP1::Serialize(KIROCore::Archive& a) {
  for (int* v : {&regBuffer, &regBufferCounter, &mirroring, &oneScreenMirroring, &prgSwitchingArea, &prgSwitchingSize,
                 &vromSwitchingSize, &romSelectionReg0, &romSelectionReg1, &romBankSelect})
    a.Field(*v);
  // The serial counter and the mode bits drive shifts and bank arithmetic, so values a
  // running mapper cannot reach are refused.
  const auto bit = [](int x) { return x == 0 || x == 1; };
  a.Check(regBufferCounter >= 0 && regBufferCounter <= 4 && mirroring >= 0 && mirroring <= 3 &&
              bit(prgSwitchingArea) && bit(prgSwitchingSize) && bit(vromSwitchingSize) && bit(romSelectionReg0) &&
              bit(romSelectionReg1),
          "MMC1: snapshot record out of range.");
}

}  // namespace NesCore
