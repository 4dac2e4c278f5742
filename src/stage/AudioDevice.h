#pragma once
#include <cstdint>
#include <functional>
#include <mutex>

namespace Stage {

// The sound device: 44100 Hz, stereo, 32-bit float samples, interleaved left/right. Its
// callback runs on the device's thread, clears the whole buffer and then lets the source
// write into it, so a buffer the source leaves alone plays silence (never old samples).
// When no device opens, the app logs it and runs without sound.
class AudioDevice {
 public:
  static constexpr int SAMPLE_RATE = 44100;
  static constexpr int CHANNELS = 2;
  // Fills aCount floats (aCount / 2 sample pairs) on the device thread; must not block.
  using Source = std::function<void(float* aSamples, int aCount)>;

  AudioDevice() = default;
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Opens the default device (paused); false when there is none (logged).
  bool Open();
  void Close();
  bool IsOpen() const { return _device != 0; }
  // Buffer length in floats that the device asks for at a time (0 when closed).
  int BufferFloats() const { return _bufferFloats; }

  // Replaces the source (null: silence); safe against a callback in progress.
  void SetSource(Source aSource);
  void Play();
  void Stop();
  bool IsPlaying() const { return _playing; }

  // The callback's work, also used by tests: clears aCount floats, then runs the source.
  void Fill(float* aSamples, int aCount);

 private:
  static void Callback(void* aSelf, uint8_t* aStream, int aLength);

  uint32_t _device = 0;
  int _bufferFloats = 0;
  bool _playing = false;
  std::mutex _mutex;  // guards _source between the UI thread and the device thread
  Source _source;
};

}  // namespace Stage
