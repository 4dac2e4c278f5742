/*
 * Computes the canvas scale and sizes the canvas node's rectangle to cover the window.
 */
#include "stage/Canvas.h"

#include <algorithm>

#include "stage/Node.h"

namespace Stage {

float Canvas::ScaleFor(Vec2 aReference, int aWidth, int aHeight) {
  if (aReference.x <= 0 || aReference.y <= 0 || aWidth <= 0 || aHeight <= 0) return 1;
  // The smaller ratio fits both axes: 1080x1920 in a 1080x2400 window gives min(1, 1.25) = 1, so
  // Fit makes the canvas 1080x2400.
  return std::min(aWidth / aReference.x, aHeight / aReference.y);
}

void Canvas::Fit(int aWidth, int aHeight) {
  _scale = ScaleFor(_reference, aWidth, aHeight);
  Rect& r = GetNode().GetRect();
  r.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  r.SetPivot({0.5f, 0.5f});
  r.SetSizeDelta({aWidth / _scale, aHeight / _scale});
  r.SetLocalScale({1, 1, 1});
  if (!GetNode().Parent()) r.SetLocalPosition({0, 0, 0});
}

float Canvas::Width() const { return GetNode().GetRect().Width(); }
float Canvas::Height() const { return GetNode().GetRect().Height(); }

}  // namespace Stage
