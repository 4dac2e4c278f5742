/*
 * Flips when the pointer that pressed it is released over it, then runs the listeners.
 */
#include "stage/Toggle.h"

#include "stage/SafeCall.h"

namespace Stage {

void Toggle::SetIsOn(bool aOn) {
  if (_on == aOn) return;
  _on = aOn;
  // A copy, so a listener may add or clear listeners during the loop.
  const std::vector<Listener> run = _listeners;
  for (const auto& l : run) SafeCall::Run("toggle listener", [&] { l(aOn); });
}

void Toggle::PointerReleased(const PointerEvent& aEvent, bool aOver) {
  const bool wasPressed = _pressedBy == aEvent.pointerId;
  _pressedBy = -1;
  if (wasPressed && aOver && _interactable && IsLive()) SetIsOn(!_on);
}

}  // namespace Stage
