#include <array>

#include "core/video/TILE.h"
#include "snapshot/SnapshotRecord.h"

// A tile's snapshot record: its identifier and whether it still holds its decoded pattern;
// a changed tile also carries its pixels (as ints) and eight row flags. The flags were never
// set by anything and nothing reads them: they are written as false and skipped when read.
namespace NesCore {

void TILE::Serialize(KIROCore::Archive& a) {
  a.Field(Id);
  a.Field(isOriginal);
  if (!isOriginal) {
    // The pixels are written as ints; a record with any outside 0-3 is refused.
    std::array<int, 64> values{};
    for (size_t i = 0; i < pix.size(); i++) values[i] = pix[i];
    a.Field(values);
    bool valid = true;
    for (const int v : values) valid = valid && v >= 0 && v <= 3;
    a.Check(valid, "TILE: pixel out of range");
    for (size_t i = 0; i < pix.size(); i++) pix[i] = static_cast<uint8_t>(values[i]);
    repack();
    std::array<bool, 8> rowFlags{};
    a.Field(rowFlags);
  }
}

KIROCore::Bytes TILE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool TILE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
