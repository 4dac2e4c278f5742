#pragma once
#include <string>

#include "stage/Vec2.h"

namespace Stage {
class Node;
}

namespace VessaCore {

// Position and size of a UI rectangle by its centre or lower-left corner whatever its pivot,
// in its parent's coordinates (the local position is where the pivot lies), and finding a
// descendant by name.
class VessaExtension {
 public:
  // (x + w(0.5 - px), y + h(0.5 - py))
  static Stage::Vec2 GetLocalCenterPos(const Stage::Node& aObject);
  // Moves the object so that its centre lies at aPos; the depth becomes 0.
  static void SetLocalCenterPos(Stage::Node& aObject, Stage::Vec2 aPos);
  // (x - w px, y - h py)
  static Stage::Vec2 GetLocalLeftBottomPos(const Stage::Node& aObject);
  // (x, y): the pivot.
  static Stage::Vec2 GetLocalPos(const Stage::Node& aObject);
  // The size through the size delta; a component of 0 keeps the current value of that side.
  static void SetSize(Stage::Node& aObject, float aX, float aY);
  // Depth-first: a direct child named aName first, otherwise each child's own search in child
  // order; null when no descendant (or no parent) is there.
  static Stage::Node* FindDeepChild(const Stage::Node* aParent, const std::string& aName);
};

}  // namespace VessaCore
