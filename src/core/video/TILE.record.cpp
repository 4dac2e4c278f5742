#include <array>

#include "core/video/TILE.h"
#include "snapshot/SnapshotRecord.h"

// A tile's snapshot record: its identifier and whether it still holds its decoded pattern;
// a changed tile also carries its pixels and eight row flags. The flags were never set by
// anything and nothing reads them: they are written as false and skipped when read.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes TILE::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, Id);
    StreamUtils::Write(w, isOriginal);
    if (!isOriginal) {
      StreamUtils::Write(w, pix);
      StreamUtils::Write(w, std::array<bool, 8>{});
    }
  });
}

bool TILE::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, Id);
    StreamUtils::Read(r, isOriginal);
    if (!isOriginal) {
      StreamUtils::Read(r, pix);
      std::array<bool, 8> rowFlags;
      StreamUtils::Read(r, rowFlags);
    }
  });
}

}  // namespace NesCore
