#include <stdexcept>

#include "core/console/mappers/MMAP1.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

namespace NesCore {

void MMAP1::Save(KIROCore::BinaryWriter& aSaveStream) {
  aSaveStream.WriteInt(regBuffer);
  aSaveStream.WriteInt(regBufferCounter);
  aSaveStream.WriteInt(mirroring);
  aSaveStream.WriteInt(oneScreenMirroring);
  aSaveStream.WriteInt(prgSwitchingArea);
  aSaveStream.WriteInt(prgSwitchingSize);
  aSaveStream.WriteInt(vromSwitchingSize);
  aSaveStream.WriteInt(romSelectionReg0);
  aSaveStream.WriteInt(romSelectionReg1);
  aSaveStream.WriteInt(romBankSelect);
}

// Every field is read first and checked before any is applied: the serial counter and the
// mode bits drive shifts and bank arithmetic, so values a running mapper cannot reach are refused.
void MMAP1::Load(KIROCore::BinaryReader& aLoadStream) {
  int v[10];
  for (int& x : v) x = aLoadStream.ReadInt();
  const auto bit = [](int x) { return x == 0 || x == 1; };
  if (v[1] < 0 || v[1] > 4 || v[2] < 0 || v[2] > 3 || !bit(v[4]) || !bit(v[5]) || !bit(v[6]) || !bit(v[7]) ||
      !bit(v[8]))
    throw std::runtime_error("MMC1: snapshot record out of range.");
  regBuffer = v[0];
  regBufferCounter = v[1];
  mirroring = v[2];
  oneScreenMirroring = v[3];
  prgSwitchingArea = v[4];
  prgSwitchingSize = v[5];
  vromSwitchingSize = v[6];
  romSelectionReg0 = v[7];
  romSelectionReg1 = v[8];
  romBankSelect = v[9];
}

}  // namespace NesCore
