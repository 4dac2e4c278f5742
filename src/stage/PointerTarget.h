#pragma once
#include <functional>
#include <vector>

#include "stage/Component.h"
#include "stage/PointerEvent.h"

namespace Stage {

// A component that takes pointers. A press goes to the nearest target at or above the node
// under the pointer that takes presses; from then on that pointer's drags and its release go
// to the same target wherever the pointer is (the press is captured). When the pointer moves
// further than a few pixels and a target above takes drags (a scroll view), the drag is
// handed to that one: the press target gets PointerCancelled and no click.
class PointerTarget : public Component {
 public:
  virtual bool TakesPress() const { return false; }
  virtual bool TakesDrag() const { return false; }
  virtual void PointerPressed(const PointerEvent& /*aEvent*/) {}
  virtual void PointerDragged(const PointerEvent& /*aEvent*/) {}
  // aOver: the pointer is over the node that took the press.
  virtual void PointerReleased(const PointerEvent& /*aEvent*/, bool /*aOver*/) {}
  virtual void PointerCancelled(const PointerEvent& /*aEvent*/) {}
  virtual void DragStarted(const PointerEvent& /*aEvent*/) {}
  virtual void DragEnded(const PointerEvent& /*aEvent*/) {}
  // Mouse wheel over the node: positive scrolls the content up (towards its end).
  virtual bool TakesWheel() const { return false; }
  virtual void Wheel(float /*aSteps*/) {}
  // Whether it takes pointers now (enabled, interactable, not inside a non-interactable group).
  virtual bool Interactable() const { return true; }
  bool ReachableNow() const;
};

}  // namespace Stage
