/*
 * Works out a node's rectangle from its anchors, pivot, anchored position and size delta on each
 * call, reading the parent's current size. Nothing derived is cached, so a parent's change shows
 * at the next call. The setters solve the same equations backwards for the stored fields.
 */
#include "stage/Rect.h"

#include <algorithm>

#include "stage/Node.h"

namespace Stage {

Area Area::Intersect(const Area& o) const {
  Area r{{std::max(min.x, o.min.x), std::max(min.y, o.min.y)}, {std::min(max.x, o.max.x), std::min(max.y, o.max.y)}};
  // Areas that do not overlap collapse to zero size instead of turning inside out: x 0 to 10 with
  // 20 to 30 gives 20 to 20.
  if (r.max.x < r.min.x) r.max.x = r.min.x;
  if (r.max.y < r.min.y) r.max.y = r.min.y;
  return r;
}

Vec2 Rect::ParentSize() const {
  const Node* p = _owner.Parent();
  return p ? p->GetRect().Size() : Vec2{0, 0};
}

// The point the anchored position is measured from, in the parent's coordinates.
Vec2 Rect::AnchorReference() const {
  const Node* p = _owner.Parent();
  if (!p) return {0, 0};
  const Rect& pr = p->GetRect();
  const Vec2 ps = pr.Size();
  const Vec2 pp = pr.Pivot();
  // The pivot picks a point between the anchors. With parent width 200, parent pivot 0.5, anchors
  // 0.25 and 0.75 and pivot 0, ax is 0.25 and the reference x is -50.
  const float ax = _anchorMin.x + (_anchorMax.x - _anchorMin.x) * _pivot.x;
  const float ay = _anchorMin.y + (_anchorMax.y - _anchorMin.y) * _pivot.y;
  return {ps.x * (ax - pp.x), ps.y * (ay - pp.y)};
}

Vec3 Rect::LocalPosition() const {
  const Vec2 ref = AnchorReference();
  return {ref.x + _anchoredPosition.x, ref.y + _anchoredPosition.y, _z};
}

void Rect::SetLocalPosition(Vec3 aPosition) {
  const Vec2 ref = AnchorReference();
  _anchoredPosition = {aPosition.x - ref.x, aPosition.y - ref.y};
  _z = aPosition.z;
}

float Rect::Width() const { return ParentSize().x * (_anchorMax.x - _anchorMin.x) + _sizeDelta.x; }
float Rect::Height() const { return ParentSize().y * (_anchorMax.y - _anchorMin.y) + _sizeDelta.y; }

void Rect::SetSize(Vec2 aSize) {
  const Vec2 ps = ParentSize();
  // Removes the share the anchors span: width 150 in a parent of 200 with anchors 0 and 1 stores
  // -50.
  _sizeDelta = {aSize.x - ps.x * (_anchorMax.x - _anchorMin.x), aSize.y - ps.y * (_anchorMax.y - _anchorMin.y)};
}

Vec2 Rect::OffsetMin() const {
  return {_anchoredPosition.x - _sizeDelta.x * _pivot.x, _anchoredPosition.y - _sizeDelta.y * _pivot.y};
}
Vec2 Rect::OffsetMax() const {
  return {_anchoredPosition.x + _sizeDelta.x * (1 - _pivot.x), _anchoredPosition.y + _sizeDelta.y * (1 - _pivot.y)};
}

void Rect::SetOffsetMin(Vec2 v) {
  // The opposite corner is read before any field changes, so it stays put. With pivot 0.5 and
  // offsets 0 and 100, a new minimum of 20 gives size delta 80 and position 60.
  const Vec2 max = OffsetMax();
  _sizeDelta = max - v;
  _anchoredPosition = {v.x + _sizeDelta.x * _pivot.x, v.y + _sizeDelta.y * _pivot.y};
}

void Rect::SetOffsetMax(Vec2 v) {
  const Vec2 min = OffsetMin();
  _sizeDelta = v - min;
  _anchoredPosition = {min.x + _sizeDelta.x * _pivot.x, min.y + _sizeDelta.y * _pivot.y};
}

Area Rect::LocalArea() const {
  const float w = Width(), h = Height();
  return {{-_pivot.x * w, -_pivot.y * h}, {(1 - _pivot.x) * w, (1 - _pivot.y) * h}};
}

}  // namespace Stage
