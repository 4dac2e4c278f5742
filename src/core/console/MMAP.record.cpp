#include "core/console/MMAP.h"
#include "snapshot/SnapshotRecord.h"

// The memory map's snapshot record: whatever the mapper's Serialize lists (nothing for
// mappers without state of their own).
namespace NesCore {

KIROCore::Bytes MMAP::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }

// A refused record leaves the mapper as it was: its own record from before is read back.
bool MMAP::FromBytes(const KIROCore::Bytes& aData) {
  const KIROCore::Bytes before = ToBytes();
  if (KIROCore::SnapshotRecord::Read(aData, *this)) return true;
  if (!before.empty()) KIROCore::SnapshotRecord::Read(before, *this);
  return false;
}

void MMAP::Serialize(KIROCore::Archive&) {}

}  // namespace NesCore
