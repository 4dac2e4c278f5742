#include "core/video/PALETTETABLE.h"
#include "snapshot/SnapshotRecord.h"

// The palette table's snapshot record: the colours in force, the eight emphasis tables and
// the emphasis selected.
namespace NesCore {

void PALETTETABLE::Serialize(KIROCore::Archive& a) {
  a.Field(curTable);
  a.Field(emphTable);
  a.Field(currentEmph);
}

KIROCore::Bytes PALETTETABLE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool PALETTETABLE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
