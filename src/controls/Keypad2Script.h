#pragma once
#include <vector>

#include "controls/ButtonDirect.h"
#include "controls/DragDirect.h"
#include "controls/Keypad1Script.h"

namespace Controls {

// The drag keypad of the play screen ("KeyDragCanvas"): the direction pad "DragButtonLeft",
// the action button "SuperButton" (A, both, B), the turbo button "SuperButtonRepeat" (turbo
// A, turbo both, turbo B) and the keys "StartButton" and "SelectButton", all direct children
// of the keypad object. Each change a control reports becomes releases of the game buttons
// left and presses of the new ones through the base keypad, so its held set, its handler
// calls and its repeat ticks apply unchanged.
class Keypad2Script : public Keypad1Script {
 public:
  // Game buttons of a pad direction, in the order they are pressed and released.
  static std::vector<GameCore::GameButton> ButtonsOf(DragDirect aDirect);
  static GameCore::GameButton SingleButtonOf(ButtonDirect aDirect);
  static GameCore::GameButton RepeatButtonOf(ButtonDirect aDirect);

  void Init() override;

  void OnDragLeft(DragDirect aDirect);
  void OnRevertDragLeft(DragDirect aDirect);
  void OnSingleButton(ButtonDirect aDirect);
  void OnRevertSingleButton(ButtonDirect aDirect);
  void OnRepeatButton(ButtonDirect aDirect);
  void OnRevertRepeatButton(ButtonDirect aDirect);
};

}  // namespace Controls
