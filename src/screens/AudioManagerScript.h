#pragma once
#include <atomic>
#include <cstdint>
#include <optional>
#include <vector>

#include "stage/Script.h"
#include "util/CircularBuffer.h"
#include "util/IResumable.h"

namespace Stage {
class AudioDevice;
}

namespace VessaCore {

// The play screen's sound output, on the scene object "SoundSystem": the console's sample
// pairs go into a ring (PutSample, frame thread) and the sound device's callback drains it
// (device thread). Everything depends on the sound preference: while it is off no sample is
// stored and no buffer is filled.
//
// After each Pause/Resume the ring starts empty; the device plays silence until the ring holds
// its start fill (the pacer's target), so that later buffers never find it short. A buffer the
// ring cannot fill completely is silence (counted as an underrun, and the output waits for the
// start fill again); a full ring drops new pairs (counted as overruns by the ring).
class AudioManagerScript : public Stage::Script, public KIROCore::IResumable {
 public:
  static constexpr int RING_SIZE = 100000;   // floats, left and right interleaved
  static constexpr int DUMP_SIZE = 8172;     // floats of the silence block
  // Pairs between two repeated or dropped pairs when the pacer asks for some.
  static constexpr int ADJUST_SPACING = 64;

  AudioManagerScript();
  ~AudioManagerScript() override;

  void OnCreated() override;
  void OnFixedStep() override;
  void OnDestroyed() override;

  // Frame thread: one sample pair of the console.
  void PutSample(float a, float b);
  // Frame thread: repeat (aPairs > 0) or drop (aPairs < 0) that many of the coming pairs,
  // spread over them; replaces what was asked before.
  void AdjustPairs(int aPairs);

  void Pause() override;
  void Resume() override;
  // Stores the preference; on: the output plays, off: the ring is emptied and it stops.
  void Mute(bool aFlag);
  void SwitchMute();

  // The device callback's work (device thread; tests call it directly): writes all aCount
  // floats of aBuffer, from the ring or as silence.
  void FillBuffer(float* aBuffer, int aCount);

  bool SoundOn() const { return _soundOn.load(std::memory_order_relaxed); }
  // Sample pairs in the ring.
  int RingPairs() const { return _soundBuffer.Size() / 2; }
  // The ring's fill while the device is being fed from it, for the pacer; nothing while the
  // sound is off or the output waits for its start fill.
  std::optional<int> PacingFill() const;
  // The fill at which a paused or starved output starts playing, in pairs.
  int StartPairs() const { return _startPairs; }
  // Pairs the device takes at a time (0 without a device).
  int DeviceBufferPairs() const { return _deviceBufferPairs; }
  int64_t Underruns() const { return _underruns.load(std::memory_order_relaxed); }
  int64_t OverrunPairs() const { return _soundBuffer.Overruns() / 2; }
  // Sets the device buffer length when there is no device (tests).
  void SetDeviceBufferPairs(int aPairs);

 private:
  bool readPreference() const;
  void writePreference(bool aOn);
  void play();
  void stop();

  std::vector<float> _dumpAudio;
  Stage::AudioDevice* _audio = nullptr;
  KIROCore::CircularBuffer _soundBuffer;
  std::atomic<bool> _soundOn{false};
  std::atomic<bool> _primed{false};
  std::atomic<int64_t> _underruns{0};
  int _deviceBufferPairs = 0;
  int _startPairs = 0;
  // Frame thread only.
  int _adjust = 0;
  int _adjustCountdown = 0;
  float _lastLeft = 0, _lastRight = 0;
};

}  // namespace VessaCore
