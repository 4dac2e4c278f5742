/*
 * Translates key events into keypad presses and releases, counting at two levels. Handle looks up
 * the game button and counts the downs of each physical key; a key's first down goes to Hold and
 * its last up to LetGo. Those count the keys on each game button and call the keypad only when the
 * count leaves or reaches zero.
 */
#include "controls/KeyInputMapper.h"

#include "controls/Keypad1Script.h"

using GameCore::GameButton;

namespace Controls {

namespace {

struct KeyName {
  const char* key;
  GameButton button;
};

constexpr KeyName kKeyboard[] = {
    {"Up", GameCore::Up},          {"Down", GameCore::Down},         {"Left", GameCore::Left},
    {"Right", GameCore::Right},    {"X", GameCore::ActionA},         {"Z", GameCore::ActionB},
    {"S", GameCore::ActionAA},     {"A", GameCore::ActionBB},        {"Return", GameCore::Start},
    {"Keypad Enter", GameCore::Start}, {"Right Shift", GameCore::Select},
};

constexpr KeyName kController[] = {
    {"dpup", GameCore::Up},        {"dpdown", GameCore::Down},       {"dpleft", GameCore::Left},
    {"dpright", GameCore::Right},  {"a", GameCore::ActionA},         {"b", GameCore::ActionB},
    {"x", GameCore::ActionAA},     {"y", GameCore::ActionBB},        {"start", GameCore::Start},
    {"back", GameCore::Select},
};

template <size_t N>
GameButton lookUp(const KeyName (&aTable)[N], const std::string& aKey) {
  // Names are compared exactly, case included. The tables stay apart because they overlap but for
  // case: keyboard "A" is ActionBB, controller "a" is ActionA.
  for (const KeyName& k : aTable)
    if (aKey == k.key) return k.button;
  return GameCore::None;
}

}  // namespace

GameButton KeyInputMapper::KeyboardButton(const std::string& aKey) { return lookUp(kKeyboard, aKey); }

GameButton KeyInputMapper::ControllerButton(const std::string& aButton) { return lookUp(kController, aButton); }

GameButton KeyInputMapper::ButtonFor(const Stage::KeyEvent& aEvent) {
  // A negative controller number marks a keyboard event.
  return aEvent.controller < 0 ? KeyboardButton(aEvent.key) : ControllerButton(aEvent.key);
}

bool KeyInputMapper::Handle(const Stage::KeyEvent& aEvent) {
  const GameButton button = ButtonFor(aEvent);
  if (button == GameCore::None) return false;
  // A repeat changes no count but is still claimed as a keypad key.
  if (aEvent.repeat) return true;
  const auto key = std::make_pair(aEvent.controller, aEvent.key);
  if (aEvent.down) {
    // A keyboard key is down or not; a controller key may be down twice (stick and d-pad).
    int& downs = _keysDown[key];
    if (aEvent.controller < 0 && downs > 0) return true;
    // With stick and d-pad both up, the count goes 1, 2; the first release takes it to 1 and the
    // button stays held, the second reaches 0 and lets go.
    if (downs++ == 0) Hold(button);
  } else {
    auto it = _keysDown.find(key);
    if (it == _keysDown.end()) return true;  // its press came before we listened
    if (--it->second == 0) {
      _keysDown.erase(it);
      LetGo(button);
    }
  }
  return true;
}

void KeyInputMapper::ReleaseAll() {
  // Both maps are emptied before the keypad is called, so a call back into this mapper finds
  // nothing held. Each button is released once, however many keys held it.
  auto held = std::move(_holders);
  _holders.clear();
  _keysDown.clear();
  for (const auto& [button, count] : held) _keypad.OnKeyReleased(button);
}

// The up of a key still held finds no entry afterwards and is ignored by Handle.
void KeyInputMapper::Clear() {
  _holders.clear();
  _keysDown.clear();
}

void KeyInputMapper::Hold(GameButton aButton) {
  // Return and Keypad Enter both map to Start: the second one down only raises the count, and
  // Start is released when both are up.
  if (_holders[aButton]++ == 0) _keypad.OnKeyPressed(aButton);
}

void KeyInputMapper::LetGo(GameButton aButton) {
  auto it = _holders.find(aButton);
  if (it == _holders.end()) return;
  if (--it->second == 0) {
    _holders.erase(it);
    _keypad.OnKeyReleased(aButton);
  }
}

}  // namespace Controls
