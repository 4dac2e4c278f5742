#pragma once
#include "stage/Script.h"
#include "stage/Vec2.h"

namespace Stage {
struct PointerEvent;
}

namespace Controls {

// Base of the keypad's dragged controls (the direction pad and the action buttons): the
// first pointer pressing the node works the control until it lets go; further pointers on
// it meanwhile are ignored.
class TouchControlScript : public Stage::Script {
 public:
  bool IsTouched() const { return _pointer >= 0; }

 protected:
  // Wires the node's pointer relay (one is added when it has none).
  void WirePointer();
  // The working pointer went down, moved or was lifted, at aScreen (pixels).
  virtual void TouchPressed(Stage::Vec2 aScreen) = 0;
  virtual void TouchDragged(Stage::Vec2 aScreen) = 0;
  virtual void TouchReleased() = 0;

 private:
  void Pressed(const Stage::PointerEvent& aEvent);
  void Dragged(const Stage::PointerEvent& aEvent);
  void Released(const Stage::PointerEvent& aEvent);

  int _pointer = -1;
};

}  // namespace Controls
