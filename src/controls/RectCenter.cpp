/*
 * Converts between a node's local position, which lies at its pivot, and the centre of its
 * rectangle.
 */
#include "controls/RectCenter.h"

#include "stage/Camera.h"
#include "stage/Node.h"

namespace Controls {

Stage::Vec2 RectCenter::Get(const Stage::Node& aNode) {
  const Stage::Rect& r = aNode.GetRect();
  const Stage::Vec3 p = r.LocalPosition();
  return {p.x + r.Width() * (0.5f - r.Pivot().x), p.y + r.Height() * (0.5f - r.Pivot().y)};
}

// The inverse of Get: width 100, pivot 0 and centre 70 give x = 70 - 100 * 0.5 = 20, and Get
// returns 70 again.
void RectCenter::Set(Stage::Node& aNode, Stage::Vec2 aCenter) {
  Stage::Rect& r = aNode.GetRect();
  r.SetLocalPosition({aCenter.x - r.Width() * (0.5f - r.Pivot().x), aCenter.y - r.Height() * (0.5f - r.Pivot().y), 0});
}

Stage::Vec2 RectCenter::ToScreen(const Stage::Node& aNode, Stage::Vec2 aLocal) {
  return Stage::Camera::Main().WorldToScreen(aNode.LocalToWorld(Stage::Vec3(aLocal)));
}

}  // namespace Controls
