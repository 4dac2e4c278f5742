#include "core/audio/CHANNELSQUARE.h"
#include "snapshot/SnapshotRecord.h"

// A square channel's snapshot record.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

KIROCore::Bytes CHANNELSQUARE::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    StreamUtils::Write(w, sqr1);
    for (const int v : {progTimerCount, progTimerMax, lengthCounter, squareCounter, sweepCounter, sweepCounterMax,
                        sweepMode, sweepShiftAmount, envDecayRate, envDecayCounter, envVolume, masterVolume, dutyMode,
                        sampleValue, vol})
      StreamUtils::Write(w, v);
    for (const bool b : {isEnabled, lengthCounterEnable, sweepActive, sweepCarry, updateSweepPeriod, envDecayDisable,
                         envDecayLoopEnable, envReset})
      StreamUtils::Write(w, b);
  });
}

bool CHANNELSQUARE::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, sqr1);
    for (int* v : {&progTimerCount, &progTimerMax, &lengthCounter, &squareCounter, &sweepCounter, &sweepCounterMax,
                   &sweepMode, &sweepShiftAmount, &envDecayRate, &envDecayCounter, &envVolume, &masterVolume,
                   &dutyMode, &sampleValue, &vol})
      StreamUtils::Read(r, *v);
    for (bool* b : {&isEnabled, &lengthCounterEnable, &sweepActive, &sweepCarry, &updateSweepPeriod,
                    &envDecayDisable, &envDecayLoopEnable, &envReset})
      StreamUtils::Read(r, *b);
  });
}

}  // namespace NesCore
