#pragma once
#include "stage/Vec2.h"

namespace Stage {

// One pointer (the mouse is pointer 0, each finger its own id) at a screen position in pixels
// from the lower-left corner of the window, y up.
struct PointerEvent {
  int pointerId = 0;
  Vec2 position;
  Vec2 pressPosition;  // where this pointer went down
  Vec2 delta;          // movement since the previous event of this pointer
};

}  // namespace Stage
