#include "core/video/NAMETABLE.h"
#include "snapshot/SnapshotRecord.h"

// A name table's snapshot record: size, name, tile indices and expanded attributes.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes NAMETABLE::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, width);
    StreamUtils::Write(w, height);
    StreamUtils::Write(w, name);
    StreamUtils::Write(w, tile);
    StreamUtils::Write(w, attrib);
  });
}

bool NAMETABLE::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, width);
    StreamUtils::Read(r, height);
    name = StreamUtils::ReadString(r);
    StreamUtils::Read(r, tile);
    StreamUtils::Read(r, attrib);
  });
}

}  // namespace NesCore
