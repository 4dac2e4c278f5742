#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "core/audio/CHANNELDM.h"
#include "core/audio/CHANNELNOISE.h"
#include "core/audio/CHANNELSQUARE.h"
#include "core/audio/CHANNELTRIANGLE.h"
#include "util/Bytes.h"

namespace NesCore {

class NES;

// The sound unit: decodes $4000-$4017, runs the frame counter, advances the five channels
// by the processor cycles of each instruction, averages their outputs between sample
// pairs, mixes them through non-linear tables into a panned stereo pair with the DC offset
// removed, and hands 44100 pairs per emulated second to OPTS.onAudioSample.
class PAPU {
 public:
  static constexpr float CPU_FREQ_NTSC = 1789772.5f;

  explicit PAPU(NES* aOtherNes);

  void reset();
  void writeReg(int address, int value);
  int readReg(int address);
  void updateChannelEnable(int value);
  // Advances the unit by nCycles processor cycles; called after every instruction.
  void clockFrameCounter(int nCycles);
  void frameCounterTick();
  void accSample(int cycles);
  void sample();
  void resetCounter();
  void initDACtables();
  void updateStereoPos();
  void setPanning(const std::vector<int>& pos);
  void setMasterVolume(int value);

  int getLengthMax(int value) const;
  int getDmcFrequency(int value) const;
  int getNoiseWaveLength(int value) const;

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

  NES* nes;
  CHANNELSQUARE square1;
  CHANNELSQUARE square2;
  CHANNELTRIANGLE triangle;
  CHANNELNOISE noise;
  CHANNELDM dmc;

  int frameIrqCounter = 0;
  int frameIrqCounterMax = 4;
  int initCounter = 2048;
  int channelEnableValue = 0;
  int sampleRate = 44100;
  std::array<int, 32> lengthLookup{};
  std::array<int, 16> dmcFreqLookup{};
  std::array<int, 16> noiseWavelengthLookup{};
  std::vector<int> square_table;
  std::vector<int> tnd_table;
  bool frameIrqEnabled = false;
  bool frameIrqActive = false;
  bool frameClockNow = false;
  bool recordOutput = false;
  bool startedPlaying = false;
  bool initingHardware = false;
  int masterFrameCounter = 0;
  int derivedFrameCounter = 0;
  int countSequence = 0;
  int sampleTimer = 0;
  int frameTime = 0;
  int sampleTimerMax = 0;
  int sampleCount = 0;
  int triValue = 0;
  int smpSquare1 = 0;
  int smpSquare2 = 0;
  int smpTriangle = 0;
  int smpDmc = 0;
  int accCount = 0;
  int prevSampleL = 0;
  int prevSampleR = 0;
  int smpAccumL = 0;
  int smpAccumR = 0;
  int dacRange = 0;
  int dcValue = 0;
  int masterVolume = 256;
  int stereoPosLSquare1 = 0;
  int stereoPosLSquare2 = 0;
  int stereoPosLTriangle = 0;
  int stereoPosLNoise = 0;
  int stereoPosLDMC = 0;
  int stereoPosRSquare1 = 0;
  int stereoPosRSquare2 = 0;
  int stereoPosRTriangle = 0;
  int stereoPosRNoise = 0;
  int stereoPosRDMC = 0;
  int extraCycles = 0;
  int maxSample = 0;
  int minSample = 0;
  std::vector<int> panning;

 private:
  void accumulate(int cycles);

  // Reciprocal of the triangle's period + 1 for the averaging, kept for the last divisor seen.
  int triDivisor = 0;
  uint64_t triReciprocal = 0;
};

}  // namespace NesCore
