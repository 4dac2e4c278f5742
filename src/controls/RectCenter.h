#pragma once
#include "stage/Vec2.h"

namespace Stage {
class Node;
}

namespace Controls {

// Centres of rectangles in their parent's coordinates whatever their pivot, and points of a
// node's coordinates in screen pixels, as the keypad controls measure touches.
class RectCenter {
 public:
  // (x + w (0.5 - px), y + h (0.5 - py)) for local position (x, y), size (w, h), pivot (px, py).
  static Stage::Vec2 Get(const Stage::Node& aNode);
  // Moves the node so that its centre lies at aCenter (depth 0).
  static void Set(Stage::Node& aNode, Stage::Vec2 aCenter);
  // A point in aNode's coordinates (origin at its pivot) in screen pixels of the main camera.
  static Stage::Vec2 ToScreen(const Stage::Node& aNode, Stage::Vec2 aLocal);
};

}  // namespace Controls
