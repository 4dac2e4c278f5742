#include <stdexcept>
#include <string>

#include "core/audio/PAPU.h"
#include "snapshot/SnapshotRecord.h"

// The sound unit's snapshot record: timers and counters, the five channels, the averaging
// sums, the mixer state, the mix tables and the stereo weights.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

namespace {
// A channel record that is missing or does not apply fails the whole sound unit record
// (rather than leaving that channel as the reset made it).
template <class T>
void readChannel(BinaryReader& r, T& aChannel, const char* aName) {
  if (!StreamUtils::Read(r, aChannel)) throw std::runtime_error(std::string("PAPU: damaged record of ") + aName);
}
}  // namespace

KIROCore::Bytes PAPU::ToBytes() {
  closeQueue();
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    for (const int v : {sampleRate, sampleTimerMax, frameTime, sampleTimer, masterFrameCounter, derivedFrameCounter,
                        countSequence, sampleCount, triValue, initCounter})
      StreamUtils::Write(w, v);
    StreamUtils::Write(w, frameIrqEnabled);
    StreamUtils::Write(w, frameIrqActive);
    StreamUtils::Write(w, initingHardware);
    StreamUtils::Write(w, square1);
    StreamUtils::Write(w, square2);
    StreamUtils::Write(w, triangle);
    StreamUtils::Write(w, noise);
    StreamUtils::Write(w, dmc);
    for (const int v : {accCount, smpSquare1, smpSquare2, smpTriangle, smpDmc, frameIrqCounterMax, channelEnableValue})
      StreamUtils::Write(w, v);
    StreamUtils::Write(w, startedPlaying);
    for (const int v : {prevSampleL, prevSampleR, smpAccumL, smpAccumR, dacRange, dcValue, maxSample, minSample})
      StreamUtils::Write(w, v);
    StreamUtils::Write(w, square_table);
    StreamUtils::Write(w, tnd_table);
    StreamUtils::Write(w, masterVolume);
    for (const int v : {stereoPosLSquare1, stereoPosLSquare2, stereoPosLTriangle, stereoPosLNoise, stereoPosLDMC,
                        stereoPosRSquare1, stereoPosRSquare2, stereoPosRTriangle, stereoPosRNoise, stereoPosRDMC,
                        extraCycles})
      StreamUtils::Write(w, v);
    StreamUtils::Write(w, panning);
  });
}

bool PAPU::FromBytes(const KIROCore::Bytes& aData) {
  // Calls queued before belong to the state being replaced.
  closeQueue();
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    for (int* v : {&sampleRate, &sampleTimerMax, &frameTime, &sampleTimer, &masterFrameCounter, &derivedFrameCounter,
                   &countSequence, &sampleCount, &triValue, &initCounter})
      StreamUtils::Read(r, *v);
    StreamUtils::Read(r, frameIrqEnabled);
    StreamUtils::Read(r, frameIrqActive);
    StreamUtils::Read(r, initingHardware);
    readChannel(r, square1, "square1");
    readChannel(r, square2, "square2");
    readChannel(r, triangle, "triangle");
    readChannel(r, noise, "noise");
    readChannel(r, dmc, "dmc");
    for (int* v : {&accCount, &smpSquare1, &smpSquare2, &smpTriangle, &smpDmc, &frameIrqCounterMax,
                   &channelEnableValue})
      StreamUtils::Read(r, *v);
    StreamUtils::Read(r, startedPlaying);
    for (int* v : {&prevSampleL, &prevSampleR, &smpAccumL, &smpAccumR, &dacRange, &dcValue, &maxSample, &minSample})
      StreamUtils::Read(r, *v);
    StreamUtils::Read(r, square_table);
    StreamUtils::Read(r, tnd_table);
    StreamUtils::Read(r, masterVolume);
    for (int* v : {&stereoPosLSquare1, &stereoPosLSquare2, &stereoPosLTriangle, &stereoPosLNoise, &stereoPosLDMC,
                   &stereoPosRSquare1, &stereoPosRSquare2, &stereoPosRTriangle, &stereoPosRNoise, &stereoPosRDMC,
                   &extraCycles})
      StreamUtils::Read(r, *v);
    StreamUtils::Read(r, panning);
  });
}

}  // namespace NesCore
