#pragma once
#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "controls/ControlScripts.h"
#include "controls/KeypadHandler.h"
#include "controls/Keypad1Script.h"
#include "game/GameButton.h"
#include "stage/StageFixture.h"

// The name of a game button in the event lists below.
inline std::string ButtonName(GameCore::GameButton aButton) {
  static const char* const kNames[] = {"None",  "Up",    "Down",       "Left",  "Right",  "A",     "B",     "AA",
                                       "BB",    "AB",    "ABAB",       "Start", "Select", "Func1", "Func2", "Func3"};
  const int i = static_cast<int>(aButton);
  return i >= 0 && i < 16 ? kNames[i] : "?";
}

// Keeps every keypad event as "press Up", "repeat A", "release B", with the clock time of
// repeats in milliseconds when a clock is given; ticks arrive on the timer's thread.
class RecordingHandler : public Controls::KeypadHandler {
 public:
  explicit RecordingHandler(KIROCore::Clock* aClock = nullptr) : _clock(aClock) {}
  void OnPressed(GameCore::GameButton b) override { Add(Line("press ", b)); }
  void OnRepeated(GameCore::GameButton b) override {
    std::string e = Line("repeat ", b);
    if (_clock) e.append("@").append(std::to_string(_clock->NowTicks() / KIROCore::Clock::TICKS_PER_MS));
    Add(e);
  }
  void OnReleased(GameCore::GameButton b) override { Add(Line("release ", b)); }
  std::vector<std::string> Events() const {
    std::lock_guard lock(_mutex);
    return _events;
  }
  // The events since the last call.
  std::vector<std::string> Take() {
    std::lock_guard lock(_mutex);
    std::vector<std::string> e = std::move(_events);
    _events.clear();
    return e;
  }

 private:
  static std::string Line(const char* aWhat, GameCore::GameButton b) { return std::string(aWhat).append(ButtonName(b)); }
  void Add(std::string aEvent) {
    std::lock_guard lock(_mutex);
    _events.push_back(std::move(aEvent));
  }
  KIROCore::Clock* _clock;
  mutable std::mutex _mutex;
  std::vector<std::string> _events;
};

// Spins (yielding) until aDone holds; the wall-clock bound only keeps a broken timer from
// hanging the test, it never decides a result.
template <class F>
bool Eventually(F aDone) {
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!aDone()) {
    if (std::chrono::steady_clock::now() > giveUp) return false;
    std::this_thread::yield();
  }
  return true;
}

// The repeat timer of aKeypad has run aTicks ticks and waits for its next deadline on aClock
// (nothing else waits on a test's clock).
inline bool Parked(const Controls::Keypad1Script& aKeypad, KIROCore::ManualClock& aClock, uint64_t aTicks) {
  return Eventually([&] { return aKeypad.RepeatTickCount() == aTicks && aClock.Waiters() == 1; });
}

// A headless engine with the keypad scripts registered and the test layouts of
// tests/controls/assets searched first.
class ControlsFixture : public StageFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    aOptions.assetRoots.insert(aOptions.assetRoots.begin(), std::string(PELINOR_SOURCE_DIR) + "/tests/controls/assets");
    Controls::ControlScripts::Register(registry);
  }
  Stage::Node& Named(const std::string& aName) {
    Stage::Node* n = engine->Find(aName);
    if (!n) throw std::runtime_error("no object " + aName);
    return *n;
  }
  // The screen point of a point given in aNode's own coordinates (origin at its pivot).
  Stage::Vec2 ScreenOf(const Stage::Node& aNode, Stage::Vec2 aLocal) {
    return engine->GetCamera().WorldToScreen(aNode.LocalToWorld(Stage::Vec3(aLocal)));
  }
};
