/*
 * Hands the noise channel's timer, envelope, shift register and running sums to an archive; papu
 * is left out, so the record carries no link to the owning sound unit.
 */
#include "core/audio/CHANNELNOISE.h"
#include "snapshot/SnapshotRecord.h"

// The noise channel's snapshot record.
namespace NesCore {

void CHANNELNOISE::Serialize(KIROCore::Archive& a) {
  a.Field(progTimerCount);
  a.Field(progTimerMax);
  a.Field(isEnabled);
  a.Field(lengthCounter);
  // Going through pointers passes the members themselves to Field; reordering a list reorders the
  // record.
  for (bool* b : {&lengthCounterEnable, &envReset, &envDecayDisable, &envDecayLoopEnable, &shiftNow}) a.Field(*b);
  for (int* v : {&envDecayRate, &envDecayCounter, &envVolume, &masterVolume, &shiftReg, &randomBit, &randomMode,
                 &sampleValue, &accValue, &accCount, &tmp})
    a.Field(*v);
}

KIROCore::Bytes CHANNELNOISE::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool CHANNELNOISE::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
