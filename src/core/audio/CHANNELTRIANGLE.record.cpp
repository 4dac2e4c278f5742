#include "core/audio/CHANNELTRIANGLE.h"
#include "snapshot/SnapshotRecord.h"

// The triangle channel's snapshot record.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes CHANNELTRIANGLE::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, progTimerCount);
    StreamUtils::Write(w, progTimerMax);
    StreamUtils::Write(w, triangleCounter);
    StreamUtils::Write(w, isEnabled);
    StreamUtils::Write(w, sampleCondition);
    StreamUtils::Write(w, lengthCounter);
    StreamUtils::Write(w, lengthCounterEnable);
    StreamUtils::Write(w, linearCounter);
    StreamUtils::Write(w, lcLoadValue);
    StreamUtils::Write(w, lcHalt);
    StreamUtils::Write(w, lcControl);
    StreamUtils::Write(w, tmp);
    StreamUtils::Write(w, sampleValue);
  });
}

bool CHANNELTRIANGLE::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, progTimerCount);
    StreamUtils::Read(r, progTimerMax);
    StreamUtils::Read(r, triangleCounter);
    StreamUtils::Read(r, isEnabled);
    StreamUtils::Read(r, sampleCondition);
    StreamUtils::Read(r, lengthCounter);
    StreamUtils::Read(r, lengthCounterEnable);
    StreamUtils::Read(r, linearCounter);
    StreamUtils::Read(r, lcLoadValue);
    StreamUtils::Read(r, lcHalt);
    StreamUtils::Read(r, lcControl);
    StreamUtils::Read(r, tmp);
    StreamUtils::Read(r, sampleValue);
  });
}

}  // namespace NesCore
