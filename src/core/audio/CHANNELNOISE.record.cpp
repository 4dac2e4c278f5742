#include "core/audio/CHANNELNOISE.h"
#include "snapshot/SnapshotRecord.h"

// The noise channel's snapshot record.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes CHANNELNOISE::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, progTimerCount);
    StreamUtils::Write(w, progTimerMax);
    StreamUtils::Write(w, isEnabled);
    StreamUtils::Write(w, lengthCounter);
    StreamUtils::Write(w, lengthCounterEnable);
    StreamUtils::Write(w, envReset);
    StreamUtils::Write(w, envDecayDisable);
    StreamUtils::Write(w, envDecayLoopEnable);
    StreamUtils::Write(w, shiftNow);
    for (const int v : {envDecayRate, envDecayCounter, envVolume, masterVolume, shiftReg, randomBit, randomMode,
                        sampleValue, accValue, accCount, tmp})
      StreamUtils::Write(w, v);
  });
}

bool CHANNELNOISE::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, progTimerCount);
    StreamUtils::Read(r, progTimerMax);
    StreamUtils::Read(r, isEnabled);
    StreamUtils::Read(r, lengthCounter);
    StreamUtils::Read(r, lengthCounterEnable);
    StreamUtils::Read(r, envReset);
    StreamUtils::Read(r, envDecayDisable);
    StreamUtils::Read(r, envDecayLoopEnable);
    StreamUtils::Read(r, shiftNow);
    for (int* v : {&envDecayRate, &envDecayCounter, &envVolume, &masterVolume, &shiftReg, &randomBit, &randomMode,
                   &sampleValue, &accValue, &accCount, &tmp})
      StreamUtils::Read(r, *v);
  });
}

}  // namespace NesCore
