/*
 * Lists the triangle channel's timer, sequence position, counters and flags for its snapshot,
 * leaving out the papu pointer.
 */
#include "core/audio/CHANNELTRIANGLE.h"
#include "snapshot/SnapshotRecord.h"

// The triangle channel's snapshot record.
namespace NesCore {

void CHANNELTRIANGLE::Serialize(KIROCore::Archive& a) {
  a.Field(progTimerCount);
  a.Field(progTimerMax);
  a.Field(triangleCounter);
  a.Field(isEnabled);
  // Stored although updateSampleCondition could derive it, since PAPU tests the flag itself and
  // not the counters behind it.
  a.Field(sampleCondition);
  a.Field(lengthCounter);
  a.Field(lengthCounterEnable);
  a.Field(linearCounter);
  a.Field(lcLoadValue);
  a.Field(lcHalt);
  a.Field(lcControl);
  a.Field(tmp);
  a.Field(sampleValue);
}

KIROCore::Bytes CHANNELTRIANGLE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool CHANNELTRIANGLE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
