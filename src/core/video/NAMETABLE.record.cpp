#include "core/video/NAMETABLE.h"
#include "snapshot/SnapshotRecord.h"

// A name table's snapshot record: size, name, tile indices and expanded attributes.
namespace NesCore {

void NAMETABLE::Serialize(KIROCore::Archive& a) {
  a.Field(width);
  a.Field(height);
  a.Field(name);
  a.Field(tile);
  a.Field(attrib);
}

KIROCore::Bytes NAMETABLE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool NAMETABLE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
