#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "controls/KeypadHandler.h"
#include "game/GameButton.h"
#include "stage/Script.h"

namespace KIROCore {
class Clock;
class ThreadTimer;
}  // namespace KIROCore

namespace Stage {
class Node;
}

namespace Controls {

class KeyInputMapper;

// The base keypad: keeps the game buttons held now, tells its handler of each press and
// release at once and, while at least one button is held, sends a repeat event for every
// held button at a fixed interval from a timer thread (the handler's turbo buttons use them).
// Its own layout is the fixed keypad: one pointer relay per game button, found by name.
// Keyboard keys and game-controller buttons reach the same press/release path (KeyInputMapper).
//
// Threads: presses and releases come on the UI thread, ticks on the timer's thread. One lock
// covers the held set, the handler and the walk of a tick, so a tick never sees a button
// after its release was told, and after SetHandler(nullptr) returns no tick is inside the old
// handler. The timer is stopped and joined when the last button is released and when the
// keypad is destroyed.
class Keypad1Script : public Stage::Script {
 public:
  static constexpr int DEFAULT_REPEAT_TIME = 100;
  // The preference holding the repeat period (the turbo speed) in milliseconds.
  static constexpr const char* TURBO_PREFERENCE = "turbo_ms";
  static constexpr int TURBO_PERIODS[] = {33, 50, 67, 100, 150};
  // The repeat period a "turbo_ms" value stands for: one of TURBO_PERIODS, else the default.
  static int TurboPeriod(std::optional<int> aPreference);

  Keypad1Script();
  ~Keypad1Script() override;

  // Params: {"init": true} calls Init() when the keypad is created (a keypad without an
  // owning screen); otherwise the owner calls Init().
  void Configure(const nlohmann::json& aParams) override;
  void OnCreated() override;
  void OnDestroyed() override;
  // Keys reach the keypad also while its screen is hidden; then only their releases count.
  void OnKey(const Stage::KeyEvent& aEvent) override;
  // Keys held while the window loses focus may never report their release.
  void OnPause() override;
  void OnFocusLost() override;

  // Wires the layout's buttons; call once, before the handler is set.
  virtual void Init();
  // Back to rest: the default interval, no timer, nothing held.
  void InitCommon();
  // The object of that name anywhere in the loaded scenes: its pointer relay's press and
  // release become OnKeyPressed / OnKeyReleased of aButtonId.
  void SetupButton(const std::string& aButton, GameCore::GameButton aButtonId);
  void SetHandler(KeypadHandler* aHandler);
  KeypadHandler* Handler() const;
  // The repeat interval in milliseconds (at least 1); while a timer runs, the next tick comes
  // one new interval after this call.
  void SetRepeatTime(int aMiliSecs);
  int RepeatTime() const;

  void OnKeyPressed(GameCore::GameButton aButtonId);
  void OnKeyReleased(GameCore::GameButton aButtonId);
  // One repeat tick (timer thread).
  void OnTimedEvent();
  // Releases every held button, each told to the handler.
  void ReleaseAll();

  std::vector<GameCore::GameButton> PressedButtons() const;
  bool IsPressed(GameCore::GameButton aButton) const;
  // A repeat timer exists (at least one button held).
  bool IsRepeating() const;
  // Repeat ticks run so far (each after its events were sent).
  uint64_t RepeatTickCount() const { return _ticks.load(); }
  KeyInputMapper& Keys() { return *_keys; }
  // The clock the repeat timer runs on: the running engine's when there is one, else the
  // system clock; tests without an engine give their own.
  void SetClock(KIROCore::Clock& aClock) { _clock = &aClock; }

 protected:
  // Like SetupButton, for the keypad object's direct child of that name only (a deeper
  // object of the same name, such as a button's highlight, is never taken).
  void SetupButton2(const std::string& aButton, GameCore::GameButton aButtonId);

 private:
  void Wire(Stage::Node* aNode, const std::string& aName, GameCore::GameButton aButtonId);
  // Creates and starts the repeat timer (under the lock).
  void StartTimer();
  // Takes the timer out under the lock; the caller lets it go (stop and join) outside it.
  std::unique_ptr<KIROCore::ThreadTimer> TakeTimer();
  KIROCore::Clock& TimerClock() const;

  mutable std::recursive_mutex _mutex;
  int _repeatDeltaMilis = DEFAULT_REPEAT_TIME;
  std::unique_ptr<KIROCore::ThreadTimer> _repeatTick;
  std::set<GameCore::GameButton> _pressedButtons;
  KeypadHandler* _keyHandler = nullptr;
  KIROCore::Clock* _clock = nullptr;
  std::unique_ptr<KeyInputMapper> _keys;
  std::atomic<uint64_t> _ticks{0};
  bool _initOnCreate = false;
};

}  // namespace Controls
