#include "core/audio/PAPU.h"
#include "snapshot/SnapshotRecord.h"

// The sound unit's snapshot record: timers and counters, the five channels, the averaging
// sums, the mixer state, the mix tables and the stereo weights.
namespace NesCore {

void PAPU::Serialize(KIROCore::Archive& a) {
  for (int* v : {&sampleRate, &sampleTimerMax, &frameTime, &sampleTimer, &masterFrameCounter, &derivedFrameCounter,
                 &countSequence, &sampleCount, &triValue, &initCounter})
    a.Field(*v);
  for (bool* b : {&frameIrqEnabled, &frameIrqActive, &initingHardware}) a.Field(*b);
  // A channel record that is missing or does not apply fails the whole sound unit record
  // (rather than leaving that channel as the reset made it).
  a.Record(square1, "PAPU: damaged record of square1");
  a.Record(square2, "PAPU: damaged record of square2");
  a.Record(triangle, "PAPU: damaged record of triangle");
  a.Record(noise, "PAPU: damaged record of noise");
  a.Record(dmc, "PAPU: damaged record of dmc");
  for (int* v : {&accCount, &smpSquare1, &smpSquare2, &smpTriangle, &smpDmc, &frameIrqCounterMax, &channelEnableValue})
    a.Field(*v);
  a.Field(startedPlaying);
  for (int* v : {&prevSampleL, &prevSampleR, &smpAccumL, &smpAccumR, &dacRange, &dcValue, &maxSample, &minSample})
    a.Field(*v);
  a.Field(square_table);
  a.Field(tnd_table);
  a.Field(masterVolume);
  for (int* v : {&stereoPosLSquare1, &stereoPosLSquare2, &stereoPosLTriangle, &stereoPosLNoise, &stereoPosLDMC,
                 &stereoPosRSquare1, &stereoPosRSquare2, &stereoPosRTriangle, &stereoPosRNoise, &stereoPosRDMC,
                 &extraCycles})
    a.Field(*v);
  a.Field(panning);
}

KIROCore::Bytes PAPU::ToBytes() {
  closeQueue();
  return KIROCore::SnapshotRecord::Write(*this);
}

bool PAPU::FromBytes(const KIROCore::Bytes& aData) {
  // Calls queued before belong to the state being replaced.
  closeQueue();
  return KIROCore::SnapshotRecord::Read(aData, *this);
}

}  // namespace NesCore
