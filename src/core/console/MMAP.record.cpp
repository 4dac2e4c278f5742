#include "core/console/MMAP.h"
#include "snapshot/SnapshotRecord.h"

// The memory map's snapshot record: whatever the mapper's Save hook writes (nothing for
// mappers without state of their own).
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;

KIROCore::Bytes MMAP::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) { Save(w); });
}

bool MMAP::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) { Load(r); });
}

void MMAP::Save(KIROCore::BinaryWriter&) {}
void MMAP::Load(KIROCore::BinaryReader&) {}

}  // namespace NesCore
