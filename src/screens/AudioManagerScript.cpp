/*
 * Carries sound from the frame thread to the device callback through a ring. PutSample adds pairs,
 * sometimes repeating or dropping one to steer the fill, and FillBuffer takes them out. The
 * _primed flag decides whether the callback may read: it turns true once the start fill is reached
 * and false on a shortage or whenever the ring is emptied. OnCreated connects the callback and
 * OnDestroyed disconnects it.
 */
#include "screens/AudioManagerScript.h"

#include <algorithm>
#include <cstring>
#include <span>

#include "screens/FramePacer.h"
#include "stage/AudioDevice.h"
#include "stage/Engine.h"
#include "ui/KIROGame.h"

namespace VessaCore {

// The assumed 1024 pairs give a start fill of 1024 + 976 = 2000 pairs until a device reports its
// own size.
AudioManagerScript::AudioManagerScript() : _dumpAudio(DUMP_SIZE, 0.0f), _soundBuffer(RING_SIZE) {
  SetDeviceBufferPairs(1024);
}

AudioManagerScript::~AudioManagerScript() {
  // The callback captures this, so it must be detached if OnDestroyed has not already done so.
  if (_audio) _audio->SetSource(nullptr);
}

void AudioManagerScript::SetDeviceBufferPairs(int aPairs) {
  _deviceBufferPairs = aPairs;
  _startPairs = FramePacer::MarksFor(aPairs).target;
}

void AudioManagerScript::OnCreated() {
  _soundOn = readPreference();
  Stage::Engine* engine = Stage::Engine::Current();
  if (!engine || !engine->Audio().IsOpen()) return;  // no device: the game runs silent
  _audio = &engine->Audio();
  // BufferFloats counts left and right separately, hence the halving. This comes before SetSource
  // because FillBuffer reads _startPairs.
  SetDeviceBufferPairs(_audio->BufferFloats() / 2);
  _audio->SetSource([this](float* aSamples, int aCount) { FillBuffer(aSamples, aCount); });
  if (SoundOn()) play();
}

void AudioManagerScript::OnFixedStep() {
  // The preference may change elsewhere (the settings screen, a play script); follow it.
  const bool on = readPreference();
  if (on == SoundOn()) return;
  _soundOn = on;
  _soundBuffer.Reset();
  _primed = false;
  if (on) play();
  else stop();
}

void AudioManagerScript::OnDestroyed() {
  if (_audio) {
    _audio->Stop();
    _audio->SetSource(nullptr);  // waits for a callback in progress
    _audio = nullptr;
  }
}

bool AudioManagerScript::readPreference() const { return KIROGame::Instance().SettingSound(); }

void AudioManagerScript::writePreference(bool aOn) { KIROGame::Instance().SetSettingSound(aOn); }

void AudioManagerScript::play() {
  if (_audio) _audio->Play();
}

void AudioManagerScript::stop() {
  if (_audio) _audio->Stop();
}

void AudioManagerScript::PutSample(float a, float b) {
  if (!SoundOn()) return;
  // The countdown runs only while a correction is pending; _adjust moves one step towards zero
  // each time it expires.
  if (_adjust != 0 && --_adjustCountdown <= 0) {
    _adjustCountdown = ADJUST_SPACING;
    if (_adjust > 0) {
      // Repeat the previous pair once more before this one.
      _adjust--;
      _soundBuffer.Put(_lastLeft, _lastRight);
    } else {
      // The dropped pair is still remembered, so a later repeat uses the newest sound.
      _adjust++;
      _lastLeft = a;
      _lastRight = b;
      return;
    }
  }
  _lastLeft = a;
  _lastRight = b;
  _soundBuffer.Put(a, b);
}

void AudioManagerScript::AdjustPairs(int aPairs) {
  // Only a request made from idle sets the countdown. AdjustPairs(2) then acts on the 32nd pair
  // and again 64 pairs later; renewing a pending request leaves the spacing undisturbed.
  if (aPairs != 0 && _adjust == 0) _adjustCountdown = ADJUST_SPACING / 2;
  _adjust = aPairs;
}

void AudioManagerScript::Pause() {
  if (!SoundOn()) return;
  _soundBuffer.Reset();
  _primed = false;
  stop();
}

void AudioManagerScript::Resume() {
  _soundOn = readPreference();
  if (!SoundOn()) return;
  _soundBuffer.Reset();
  _primed = false;
  play();
}

// Despite the name, true turns the sound on and false turns it off.
void AudioManagerScript::Mute(bool aFlag) {
  writePreference(aFlag);
  _soundOn = aFlag;
  if (aFlag) {
    play();
  } else {
    _soundBuffer.Reset();
    _primed = false;
    stop();
  }
}

void AudioManagerScript::SwitchMute() { Mute(!SoundOn()); }

std::optional<int> AudioManagerScript::PacingFill() const {
  if (!SoundOn() || !_primed.load(std::memory_order_relaxed)) return std::nullopt;
  return RingPairs();
}

void AudioManagerScript::FillBuffer(float* aBuffer, int aCount) {
  if (aCount <= 0) return;
  std::span<float> out(aBuffer, static_cast<size_t>(aCount));
  auto silence = [&] {
    // The zero block is copied piecewise: 20000 floats take 8172, 8172 and 3656.
    for (size_t at = 0; at < out.size(); at += _dumpAudio.size())
      std::memcpy(out.data() + at, _dumpAudio.data(), sizeof(float) * std::min(_dumpAudio.size(), out.size() - at));
  };
  if (!SoundOn()) {
    silence();
    return;
  }
  const int size = _soundBuffer.Size();
  if (!_primed.load(std::memory_order_relaxed)) {
    // Filling up after a pause or a shortage: silence until the start fill is there.
    if (size < 2 * _startPairs || size <= aCount) {
      silence();
      return;
    }
    _primed = true;
  }
  // A ring holding exactly aCount floats counts as short.
  if (size > aCount) {
    _soundBuffer.ReadToArray(out, 0);
    return;
  }
  // Short: silence now, the ring keeps its values for when it has filled up again.
  _underruns.fetch_add(1, std::memory_order_relaxed);
  _primed = false;
  silence();
}

}  // namespace VessaCore
