/*
 * Converts between a rectangle's pivot position and its centre or lower-left corner, and wraps
 * sizing and name search.
 */
#include "ui/VessaExtension.h"

#include "stage/Node.h"

namespace VessaCore {

Stage::Vec2 VessaExtension::GetLocalCenterPos(const Stage::Node& aObject) {
  const Stage::Rect& r = aObject.GetRect();
  const Stage::Vec3 p = r.LocalPosition();
  // At x 10 with width 100, pivot 0 gives centre 10 + 50 = 60, and pivot 1 gives 10 - 50 = -40.
  return {p.x + r.Width() * (0.5f - r.Pivot().x), p.y + r.Height() * (0.5f - r.Pivot().y)};
}

void VessaExtension::SetLocalCenterPos(Stage::Node& aObject, Stage::Vec2 aPos) {
  Stage::Rect& r = aObject.GetRect();
  // Inverse of GetLocalCenterPos: centre 60, width 100 and pivot 0 give x 10.
  r.SetLocalPosition({aPos.x - r.Width() * (0.5f - r.Pivot().x), aPos.y - r.Height() * (0.5f - r.Pivot().y), 0});
}

Stage::Vec2 VessaExtension::GetLocalLeftBottomPos(const Stage::Node& aObject) {
  const Stage::Rect& r = aObject.GetRect();
  const Stage::Vec3 p = r.LocalPosition();
  // At x 10 with width 100, pivot 0.5 gives a left edge of -40.
  return {p.x - r.Width() * r.Pivot().x, p.y - r.Height() * r.Pivot().y};
}

Stage::Vec2 VessaExtension::GetLocalPos(const Stage::Node& aObject) { return aObject.GetRect().LocalPosition().XY(); }

void VessaExtension::SetSize(Stage::Node& aObject, float aX, float aY) {
  Stage::Rect& r = aObject.GetRect();
  r.SetSize({aX == 0 ? r.Width() : aX, aY == 0 ? r.Height() : aY});
}

Stage::Node* VessaExtension::FindDeepChild(const Stage::Node* aParent, const std::string& aName) {
  // The node's own search has exactly this order.
  return aParent ? aParent->FindDescendant(aName) : nullptr;
}

}  // namespace VessaCore
