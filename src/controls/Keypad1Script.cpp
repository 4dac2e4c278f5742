#include "controls/Keypad1Script.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include "controls/KeyInputMapper.h"
#include "stage/Engine.h"
#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/PointerRelay.h"
#include "util/base/MyLog.h"
#include "util/ThreadTimer.h"
#include "util/base/Clock.h"

using GameCore::GameButton;
using KIROCore::Clock;
using KIROCore::ThreadTimer;

namespace Controls {

int Keypad1Script::TurboPeriod(std::optional<int> aPreference) {
  if (aPreference && std::find(std::begin(TURBO_PERIODS), std::end(TURBO_PERIODS), *aPreference) != std::end(TURBO_PERIODS))
    return *aPreference;
  return DEFAULT_REPEAT_TIME;
}

// It keeps getting keys while its screen is covered, so that a key let go meanwhile is not
// left held (see OnKey).
Keypad1Script::Keypad1Script() : _keys(std::make_unique<KeyInputMapper>(*this)) { SetRunsWhileHidden(true); }

Keypad1Script::~Keypad1Script() {
  std::unique_ptr<ThreadTimer> dead;
  {
    std::lock_guard lock(_mutex);
    _keyHandler = nullptr;
    dead = TakeTimer();
  }
}

void Keypad1Script::Configure(const nlohmann::json& aParams) {
  _initOnCreate = aParams.is_object() && aParams.value("init", false);
}

void Keypad1Script::OnCreated() {
  if (_initOnCreate) Init();
}

void Keypad1Script::OnDestroyed() {
  std::unique_ptr<ThreadTimer> dead;
  {
    std::lock_guard lock(_mutex);
    _keyHandler = nullptr;
    _pressedButtons.clear();
    dead = TakeTimer();
  }
  _keys->Clear();
}  // the timer is stopped and joined here: no tick reaches a destroyed keypad

void Keypad1Script::OnKey(const Stage::KeyEvent& aEvent) {
  // While hidden only releases count: a key pressed for another screen presses nothing.
  if (!aEvent.down || GetNode().ActiveInHierarchy()) _keys->Handle(aEvent);
}

void Keypad1Script::OnPause() { _keys->ReleaseAll(); }

void Keypad1Script::OnFocusLost() { _keys->ReleaseAll(); }

void Keypad1Script::Init() {
  InitCommon();
  static const struct {
    const char* name;
    GameButton button;
  } kLayout[] = {
      {"ButtonUp", GameCore::Up},         {"ButtonDown", GameCore::Down},         {"ButtonLeft", GameCore::Left},
      {"ButtonRight", GameCore::Right},   {"ButtonA", GameCore::ActionA},         {"ButtonAB", GameCore::ActionAB},
      {"ButtonB", GameCore::ActionB},     {"ButtonABAB", GameCore::ActionABAB},   {"ButtonStart", GameCore::Start},
      {"ButtonSelect", GameCore::Select}, {"ButtonChangeGame", GameCore::Func3},
  };
  for (const auto& b : kLayout) SetupButton(b.name, b.button);
}

void Keypad1Script::InitCommon() {
  std::unique_ptr<ThreadTimer> dead;
  {
    std::lock_guard lock(_mutex);
    _repeatDeltaMilis = DEFAULT_REPEAT_TIME;
    dead = TakeTimer();
    _pressedButtons.clear();
  }
  _keys->Clear();
}

void Keypad1Script::SetupButton(const std::string& aButton, GameButton aButtonId) {
  Stage::Engine* engine = Stage::Engine::Current();
  Wire(engine ? engine->Find(aButton) : nullptr, aButton, aButtonId);
}

void Keypad1Script::SetupButton2(const std::string& aButton, GameButton aButtonId) {
  Wire(GetNode().FindChild(aButton), aButton, aButtonId);
}

void Keypad1Script::Wire(Stage::Node* aNode, const std::string& aName, GameButton aButtonId) {
  if (!aNode) {
    KIROCore::MyLog::error("keypad: no button object \"" + aName + "\"");
    return;
  }
  auto* relay = aNode->GetComponent<Stage::PointerRelay>();
  if (!relay) relay = aNode->AddComponent<Stage::PointerRelay>();
  // The button may outlive the keypad (it may sit in another scene): the listeners hold a
  // handle, not the keypad itself.
  Stage::Handle<Keypad1Script> self(this);
  relay->AddReleased([self, aButtonId](const Stage::PointerEvent&) {
    if (Keypad1Script* k = self.Get()) k->OnKeyReleased(aButtonId);
  });
  relay->AddPressed([self, aButtonId](const Stage::PointerEvent&) {
    if (Keypad1Script* k = self.Get()) k->OnKeyPressed(aButtonId);
  });
}

void Keypad1Script::SetHandler(KeypadHandler* aHandler) {
  std::lock_guard lock(_mutex);
  _keyHandler = aHandler;
}

KeypadHandler* Keypad1Script::Handler() const {
  std::lock_guard lock(_mutex);
  return _keyHandler;
}

void Keypad1Script::SetRepeatTime(int aMiliSecs) {
  std::unique_ptr<ThreadTimer> old;
  std::lock_guard lock(_mutex);
  _repeatDeltaMilis = std::max(1, aMiliSecs);
  if (_repeatTick) {
    // The new interval counts from now, as the old timer's pending interval is dropped.
    old = TakeTimer();
    old->Pause();
    StartTimer();
  }
}  // the lock goes first, then the old timer is joined

int Keypad1Script::RepeatTime() const {
  std::lock_guard lock(_mutex);
  return _repeatDeltaMilis;
}

void Keypad1Script::OnKeyPressed(GameButton aButtonId) {
  std::lock_guard lock(_mutex);
  _pressedButtons.insert(aButtonId);
  if (!_repeatTick) StartTimer();
  if (_keyHandler) _keyHandler->OnPressed(aButtonId);
}

void Keypad1Script::OnKeyReleased(GameButton aButtonId) {
  std::unique_ptr<ThreadTimer> dead;
  std::lock_guard lock(_mutex);
  _pressedButtons.erase(aButtonId);
  if (_pressedButtons.empty()) dead = TakeTimer();
  if (_keyHandler) _keyHandler->OnReleased(aButtonId);
  // The lock, declared after the timer, is let go first: a tick waiting for it finds the set
  // empty and its loop ends, so the join that follows never waits for a blocked tick.
}

void Keypad1Script::OnTimedEvent() {
  {
    std::lock_guard lock(_mutex);
    if (_keyHandler) {
      // A handler may press or release keys from its tick: walk a copy, skip what went.
      const std::set<GameButton> held = _pressedButtons;
      for (GameButton b : held)
        if (_keyHandler && _pressedButtons.count(b)) _keyHandler->OnRepeated(b);
    }
  }
  _ticks.fetch_add(1);
}

void Keypad1Script::ReleaseAll() {
  _keys->Clear();
  for (GameButton b : PressedButtons()) OnKeyReleased(b);
}

std::vector<GameButton> Keypad1Script::PressedButtons() const {
  std::lock_guard lock(_mutex);
  return {_pressedButtons.begin(), _pressedButtons.end()};
}

bool Keypad1Script::IsPressed(GameButton aButton) const {
  std::lock_guard lock(_mutex);
  return _pressedButtons.count(aButton) > 0;
}

bool Keypad1Script::IsRepeating() const {
  std::lock_guard lock(_mutex);
  return _repeatTick != nullptr;
}

void Keypad1Script::StartTimer() {
  // The loop runs its first tick as soon as it starts; the keypad's first repeat is due one
  // interval later, so that one is passed over.
  _repeatTick = std::make_unique<ThreadTimer>(
      [this, first = true]() mutable {
        if (first) {
          first = false;
          return;
        }
        OnTimedEvent();
      },
      _repeatDeltaMilis / 1000.0f, TimerClock());
  _repeatTick->SetPeriodTicks(_repeatDeltaMilis * Clock::TICKS_PER_MS);
  _repeatTick->Resume();
}

std::unique_ptr<ThreadTimer> Keypad1Script::TakeTimer() { return std::move(_repeatTick); }

Clock& Keypad1Script::TimerClock() const {
  if (_clock) return *_clock;
  if (Stage::Engine* e = Stage::Engine::Current()) return e->GetClock();
  return Clock::System();
}

}  // namespace Controls
