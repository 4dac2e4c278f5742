/*
 * Lists the channel's fields once for both saving and restoring; the owner pointer papu is left
 * out, so a restored channel keeps its own.
 */
#include "core/audio/CHANNELDM.h"
#include "snapshot/SnapshotRecord.h"

// The delta-modulation channel's snapshot record.
namespace NesCore {

// The order is the record's layout and differs from the declaration order, so moving an entry
// changes how existing records are read.
void CHANNELDM::Serialize(KIROCore::Archive& a) {
  for (bool* b : {&isEnabled, &hasSample, &irqGenerated}) a.Field(*b);
  for (int* v : {&playMode, &dmaFrequency, &dmaCounter, &deltaCounter, &playStartAddress, &playAddress, &playLength,
                 &playLengthCounter, &sample, &dacLsb, &shiftCounter, &reg4012, &reg4013, &data})
    a.Field(*v);
}

KIROCore::Bytes CHANNELDM::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool CHANNELDM::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
