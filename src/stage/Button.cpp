/*
 * Turns a press and release by one pointer into a click; _pressedBy holds that pointer's id, or -1
 * for none.
 */
#include "stage/Button.h"

#include "stage/SafeCall.h"

namespace Stage {

void Button::Click() {
  const std::vector<Listener> run = _listeners;
  for (const auto& l : run) SafeCall::Run("click listener", l);
}

void Button::PointerPressed(const PointerEvent& aEvent) { _pressedBy = aEvent.pointerId; }

void Button::PointerReleased(const PointerEvent& aEvent, bool aOver) {
  const bool wasPressed = _pressedBy == aEvent.pointerId;
  // Cleared before Click, so listeners already see the button as released.
  _pressedBy = -1;
  if (wasPressed && aOver && _interactable && IsLive()) Click();
}

void Button::PointerCancelled(const PointerEvent& /*aEvent*/) { _pressedBy = -1; }

}  // namespace Stage
