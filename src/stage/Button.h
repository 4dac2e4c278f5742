#pragma once
#include <functional>
#include <vector>

#include "stage/PointerTarget.h"

namespace Stage {

// A tap target: a press and a release over the same node click it, which runs the click
// listeners in the order they were added. A pointer sliding off releases it without a click.
class Button : public PointerTarget {
 public:
  using Listener = std::function<void()>;

  void AddListener(Listener aListener) { _listeners.push_back(std::move(aListener)); }
  void RemoveAllListeners() { _listeners.clear(); }
  size_t ListenerCount() const { return _listeners.size(); }
  bool Interactable() const override { return _interactable; }
  void SetInteractable(bool aValue) { _interactable = aValue; }
  // Held down by a pointer now (drawn lighter and slightly smaller).
  bool IsPressed() const { return _pressedBy >= 0; }
  // Runs the listeners (each guarded); a listener may change the list, the run uses the list
  // as it was when the click came.
  void Click();

  bool TakesPress() const override { return true; }
  void PointerPressed(const PointerEvent& aEvent) override;
  void PointerReleased(const PointerEvent& aEvent, bool aOver) override;
  void PointerCancelled(const PointerEvent& aEvent) override;

 private:
  std::vector<Listener> _listeners;
  bool _interactable = true;
  int _pressedBy = -1;
};

}  // namespace Stage
