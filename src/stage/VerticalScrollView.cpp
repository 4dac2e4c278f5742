/*
 * Turns drags, wheel steps and requests to show a node into one offset that moves the content.
 * They go through SetOffset, which clamps the value and has Place apply it.
 */
#include "stage/VerticalScrollView.h"

#include <algorithm>

#include "stage/Camera.h"

namespace Stage {

Node* VerticalScrollView::Content() const {
  if (Node* c = _content.Get()) return c;
  return GetNode().Child(0);
}

float VerticalScrollView::MaxOffset() const {
  const Node* c = Content();
  if (!c) return 0;
  // Content 1000 high at scale 0.5 in a view of 300 can scroll 200; shorter content gives 0.
  return std::max(0.0f, c->GetRect().Height() * c->GetRect().LocalScale().y - GetNode().GetRect().Height());
}

void VerticalScrollView::Place() {
  Node* c = Content();
  if (!c) return;
  // Read once per content, since later positions already include the offset.
  if (!_baseSet) {
    _baseY = c->GetRect().AnchoredPosition().y;
    _baseSet = true;
  }
  const Vec2 p = c->GetRect().AnchoredPosition();
  c->GetRect().SetAnchoredPosition({p.x, _baseY + _offset});
}

void VerticalScrollView::SetOffset(float aOffset) {
  _offset = std::clamp(aOffset, 0.0f, MaxOffset());
  Place();
}

void VerticalScrollView::ScrollIntoView(const Node& aNode) {
  const Area view = GetNode().WorldArea();
  const Area item = aNode.WorldArea();
  // World units equal canvas units, and moving the content up by d moves the item up by d
  // times the view's own world scale.
  const float s = GetNode().LossyScale().y != 0 ? GetNode().LossyScale().y : 1;
  // The top is tested first, so an item overflowing both edges is aligned at its top.
  if (item.max.y > view.max.y) SetOffset(_offset - (item.max.y - view.max.y) / s);
  else if (item.min.y < view.min.y) SetOffset(_offset + (view.min.y - item.min.y) / s);
}

void VerticalScrollView::PointerDragged(const PointerEvent& aEvent) {
  // With a camera scale of 2 and a view scale of 1, a delta of 30 scrolls by 15.
  const float s = Camera::Main().Scale() * (GetNode().LossyScale().y != 0 ? GetNode().LossyScale().y : 1);
  SetOffset(_offset + aEvent.delta.y / s);
}

void VerticalScrollView::Wheel(float aSteps) { SetOffset(_offset + aSteps * WHEEL_STEP); }

}  // namespace Stage
