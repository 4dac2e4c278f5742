#include <array>

#include "core/video/TILE.h"
#include "snapshot/SnapshotRecord.h"

// A tile's snapshot record: its identifier and whether it still holds its decoded pattern;
// a changed tile also carries its pixels and eight row flags. The flags were never set by
// anything and nothing reads them: they are written as false and skipped when read.
namespace NesCore {

void TILE::Serialize(KIROCore::Archive& a) {
  a.Field(Id);
  a.Field(isOriginal);
  if (!isOriginal) {
    a.Field(pix);
    std::array<bool, 8> rowFlags{};
    a.Field(rowFlags);
  }
}

KIROCore::Bytes TILE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool TILE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
