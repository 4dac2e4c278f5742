/*
 * Connects a replaceable source function to an SDL audio device. Open sets the device up paused
 * and Play starts it; SDL then calls Callback on its own thread, which hands the buffer to Fill.
 * The source is shared between threads under _mutex and may be set before or after opening.
 */
#include "stage/AudioDevice.h"

#include <SDL.h>

#include <cstring>
#include <exception>

#include "util/base/MyLog.h"

namespace Stage {

AudioDevice::~AudioDevice() { Close(); }

bool AudioDevice::Open() {
  if (_device) return true;
  if (!SDL_WasInit(SDL_INIT_AUDIO) && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    KIROCore::MyLog::error(std::string("no sound device, running without sound: ") + SDL_GetError());
    return false;
  }
  SDL_AudioSpec want{}, have{};
  want.freq = SAMPLE_RATE;
  want.format = AUDIO_F32SYS;
  want.channels = CHANNELS;
  want.samples = 1024;
  want.callback = &AudioDevice::Callback;
  want.userdata = this;
  // The final 0 allows no format changes: SDL converts if the hardware differs, so the source can
  // rely on the rate, channels and float format asked for.
  _device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!_device) {
    KIROCore::MyLog::error(std::string("no sound device, running without sound: ") + SDL_GetError());
    return false;
  }
  // Frames times channels: 1024 stereo frames make 2048 floats.
  _bufferFloats = have.samples * have.channels;
  _playing = false;
  KIROCore::MyLog::log(std::string("sound device: ") + (SDL_GetCurrentAudioDriver() ? SDL_GetCurrentAudioDriver() : "?") +
                       ", " + std::to_string(have.freq) + " Hz, " + std::to_string(have.samples) + " frames per buffer");
  return true;
}

void AudioDevice::Close() {
  if (!_device) return;
  SDL_CloseAudioDevice(_device);  // waits for a callback in progress
  _device = 0;
  _playing = false;
  _bufferFloats = 0;
}

void AudioDevice::SetSource(Source aSource) {
  // Fill holds this lock while the source runs, so the swap waits for it to finish; a source must
  // not call SetSource itself.
  std::lock_guard lock(_mutex);
  _source = std::move(aSource);
}

void AudioDevice::Play() {
  if (_device) SDL_PauseAudioDevice(_device, 0);
  _playing = _device != 0;
}

void AudioDevice::Stop() {
  if (_device) SDL_PauseAudioDevice(_device, 1);
  _playing = false;
}

void AudioDevice::Fill(float* aSamples, int aCount) {
  std::memset(aSamples, 0, sizeof(float) * static_cast<size_t>(aCount));
  std::lock_guard lock(_mutex);
  if (!_source) return;
  try {
    _source(aSamples, aCount);
  } catch (const std::exception& e) {
    // Drops whatever the source wrote before throwing. The exception must end here, since the
    // caller is SDL's C code.
    std::memset(aSamples, 0, sizeof(float) * static_cast<size_t>(aCount));
    KIROCore::MyLog::error(std::string("error in sound callback: ") + e.what());
  } catch (...) {
    std::memset(aSamples, 0, sizeof(float) * static_cast<size_t>(aCount));
  }
}

void AudioDevice::Callback(void* aSelf, uint8_t* aStream, int aLength) {
  // SDL gives the length in bytes: 8192 bytes are 2048 floats.
  static_cast<AudioDevice*>(aSelf)->Fill(reinterpret_cast<float*>(aStream), aLength / static_cast<int>(sizeof(float)));
}

}  // namespace Stage
