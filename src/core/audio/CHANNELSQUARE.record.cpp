/*
 * Lists the square channel's state for its snapshot, from sqr1 through the counters to the flags;
 * the papu pointer and sweepResult are not in the record.
 */
#include "core/audio/CHANNELSQUARE.h"
#include "snapshot/SnapshotRecord.h"

// A square channel's snapshot record.
namespace NesCore {

void CHANNELSQUARE::Serialize(KIROCore::Archive& a) {
  a.Field(sqr1);
  // sampleValue has to be kept because stepTimers multiplies cycles by it until the next duty step
  // sets a new level.
  for (int* v : {&progTimerCount, &progTimerMax, &lengthCounter, &squareCounter, &sweepCounter, &sweepCounterMax,
                 &sweepMode, &sweepShiftAmount, &envDecayRate, &envDecayCounter, &envVolume, &masterVolume, &dutyMode,
                 &sampleValue, &vol})
    a.Field(*v);
  for (bool* b : {&isEnabled, &lengthCounterEnable, &sweepActive, &sweepCarry, &updateSweepPeriod, &envDecayDisable,
                  &envDecayLoopEnable, &envReset})
    a.Field(*b);
}

KIROCore::Bytes CHANNELSQUARE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool CHANNELSQUARE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
