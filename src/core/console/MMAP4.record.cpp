#include <stdexcept>

#include "core/console/MMAP4.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"

namespace NesCore {

void MMAP4::Save(KIROCore::BinaryWriter& aSaveStream) {
  aSaveStream.WriteInt(command);
  aSaveStream.WriteInt(prgAddressSelect);
  aSaveStream.WriteInt(chrAddressSelect);
  aSaveStream.WriteInt(pageNumber);
  aSaveStream.WriteInt(irqCounter);
  aSaveStream.WriteInt(irqLatchValue);
  aSaveStream.WriteInt(irqEnable);
  aSaveStream.WriteBool(prgAddressChanged);
}

// Every field is read and checked before any is applied; a running mapper only holds byte
// values in its counters and single bits in its mode fields.
void MMAP4::Load(KIROCore::BinaryReader& aLoadStream) {
  int v[7];
  for (int& x : v) x = aLoadStream.ReadInt();
  const bool changed = aLoadStream.ReadBool();
  const auto in = [](int x, int hi) { return x >= 0 && x <= hi; };
  if (!in(v[0], 7) || !in(v[1], 1) || !in(v[2], 1) || !in(v[3], 3) || !in(v[4], 255) || !in(v[5], 255) ||
      !in(v[6], 1))
    throw std::runtime_error("MMC3: snapshot record out of range.");
  command = v[0];
  prgAddressSelect = v[1];
  chrAddressSelect = v[2];
  pageNumber = v[3];
  irqCounter = v[4];
  irqLatchValue = v[5];
  irqEnable = v[6];
  prgAddressChanged = changed;
}

}  // namespace NesCore
