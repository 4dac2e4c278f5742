#include "core/video/PALETTETABLE.h"
#include "snapshot/SnapshotRecord.h"

// The palette table's snapshot record: the colours in force, the eight emphasis tables and
// the emphasis selected.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes PALETTETABLE::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, curTable);
    StreamUtils::Write(w, emphTable);
    StreamUtils::Write(w, currentEmph);
  });
}

bool PALETTETABLE::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, curTable);
    StreamUtils::Read(r, emphTable);
    StreamUtils::Read(r, currentEmph);
  });
}

}  // namespace NesCore
