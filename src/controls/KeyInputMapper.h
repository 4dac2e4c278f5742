#pragma once
#include <map>
#include <string>
#include <utility>

#include "game/GameButton.h"
#include "stage/KeyEvent.h"

namespace Controls {

class Keypad1Script;

// Keyboard keys and game-controller buttons as keypad buttons, fed through the keypad's own
// press and release path (so its held set, its handler and its repeat ticks, hence turbo,
// work the same as for touches).
//
// Keyboard: the arrow keys are the pad, X = A, Z = B, S = turbo A, A = turbo B,
// Enter = Start, Right Shift = Select. Controllers: the d-pad (the engine reports the left
// stick as d-pad buttons too), a = A, b = B, x = turbo A, y = turbo B, start = Start,
// back = Select.
//
// A game button goes down with the first key holding it and up with the last one let go, so
// the stick and the d-pad of one controller, or a key and a controller, never release each
// other's press. Key repeats of the keyboard are ignored (the keypad repeats on its own).
class KeyInputMapper {
 public:
  explicit KeyInputMapper(Keypad1Script& aKeypad) : _keypad(aKeypad) {}

  // The game button of a keyboard key name (SDL's names) or a controller button name;
  // None for keys that are not the keypad's.
  static GameCore::GameButton KeyboardButton(const std::string& aKey);
  static GameCore::GameButton ControllerButton(const std::string& aButton);
  static GameCore::GameButton ButtonFor(const Stage::KeyEvent& aEvent);

  // Feeds one event; true when the key is one of the keypad's.
  bool Handle(const Stage::KeyEvent& aEvent);
  // Lets go of every key held now, releasing their game buttons.
  void ReleaseAll();
  // Forgets the keys held now without releasing anything (the keypad was reset).
  void Clear();
  int HeldKeys() const { return static_cast<int>(_keysDown.size()); }

 private:
  void Hold(GameCore::GameButton aButton);
  void LetGo(GameCore::GameButton aButton);

  Keypad1Script& _keypad;
  // (controller, key) -> downs not yet matched by an up.
  std::map<std::pair<int, std::string>, int> _keysDown;
  // game button -> keys holding it.
  std::map<GameCore::GameButton, int> _holders;
};

}  // namespace Controls
