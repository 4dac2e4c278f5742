#pragma once
#include <functional>
#include <vector>

#include "stage/PointerTarget.h"

namespace Stage {

// An on/off switch, flipped by a click; drawn as a switch at the right end of its rectangle.
// Change listeners run when the state changes (not when it is set to what it already is).
class Toggle : public PointerTarget {
 public:
  using Listener = std::function<void(bool)>;

  bool IsOn() const { return _on; }
  // Sets the state and runs the listeners when it changed.
  void SetIsOn(bool aOn);
  void SetIsOnWithoutNotify(bool aOn) { _on = aOn; }
  void AddListener(Listener aListener) { _listeners.push_back(std::move(aListener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  bool Interactable() const override { return _interactable; }
  void SetInteractable(bool aValue) { _interactable = aValue; }
  bool IsPressed() const { return _pressedBy >= 0; }

  bool TakesPress() const override { return true; }
  void PointerPressed(const PointerEvent& aEvent) override { _pressedBy = aEvent.pointerId; }
  void PointerReleased(const PointerEvent& aEvent, bool aOver) override;
  void PointerCancelled(const PointerEvent& /*aEvent*/) override { _pressedBy = -1; }

 private:
  bool _on = false;
  bool _interactable = true;
  int _pressedBy = -1;
  std::vector<Listener> _listeners;
};

}  // namespace Stage
