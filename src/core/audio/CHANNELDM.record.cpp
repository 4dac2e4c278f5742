#include "core/audio/CHANNELDM.h"
#include "snapshot/SnapshotRecord.h"

// The delta-modulation channel's snapshot record.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes CHANNELDM::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, isEnabled);
    StreamUtils::Write(w, hasSample);
    StreamUtils::Write(w, irqGenerated);
    for (const int v : {playMode, dmaFrequency, dmaCounter, deltaCounter, playStartAddress, playAddress, playLength,
                        playLengthCounter, sample, dacLsb, shiftCounter, reg4012, reg4013, data})
      StreamUtils::Write(w, v);
  });
}

bool CHANNELDM::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, isEnabled);
    StreamUtils::Read(r, hasSample);
    StreamUtils::Read(r, irqGenerated);
    for (int* v : {&playMode, &dmaFrequency, &dmaCounter, &deltaCounter, &playStartAddress, &playAddress, &playLength,
                   &playLengthCounter, &sample, &dacLsb, &shiftCounter, &reg4012, &reg4013, &data})
      StreamUtils::Read(r, *v);
  });
}

}  // namespace NesCore
