#pragma once
#include "game/GameButton.h"

namespace Controls {

// Receives the game buttons of a keypad. Presses and releases arrive on the UI thread; repeat
// ticks, one per held button at each interval of the keypad's repeat timer, arrive on the
// timer's thread (the handler drives its turbo buttons with them).
class KeypadHandler {
 public:
  virtual ~KeypadHandler() = default;
  virtual void OnPressed(GameCore::GameButton aButton) = 0;
  virtual void OnRepeated(GameCore::GameButton aButton) = 0;
  virtual void OnReleased(GameCore::GameButton aButton) = 0;
};

}  // namespace Controls
