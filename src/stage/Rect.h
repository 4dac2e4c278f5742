#pragma once
#include "stage/Vec2.h"
#include "stage/Vec3.h"

namespace Stage {

class Node;

// An axis-aligned area given as two corners.
struct Area {
  Vec2 min, max;
  float Width() const { return max.x - min.x; }
  float Height() const { return max.y - min.y; }
  Vec2 Center() const { return (min + max) * 0.5f; }
  bool Contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  Area Intersect(const Area& o) const;
};

// The rectangle of a node inside its parent's rectangle.
//  - anchors (min, max): fractions of the parent's rectangle; equal anchors pin a point,
//    different ones stretch the rectangle with the parent;
//  - pivot: the rectangle's own reference point as fractions of its width and height;
//  - local position: where the pivot lies in the parent's coordinates, whose origin is the
//    parent's pivot; held as an offset from the anchors' reference point (the anchored
//    position), so an anchored rectangle follows its parent when the parent's size changes;
//  - size delta: the size beyond what the anchors span (the whole size for pinned anchors);
//  - local scale: applied to the rectangle and all its children around the pivot.
// Width = parent width x (anchorMax.x - anchorMin.x) + sizeDelta.x, likewise the height.
class Rect {
 public:
  explicit Rect(Node& aOwner) : _owner(aOwner) {}

  Vec2 AnchorMin() const { return _anchorMin; }
  Vec2 AnchorMax() const { return _anchorMax; }
  Vec2 Pivot() const { return _pivot; }
  Vec2 SizeDelta() const { return _sizeDelta; }
  Vec3 LocalScale() const { return _scale; }
  Vec2 AnchoredPosition() const { return _anchoredPosition; }
  void SetAnchorMin(Vec2 v) { _anchorMin = v; }
  void SetAnchorMax(Vec2 v) { _anchorMax = v; }
  void SetAnchors(Vec2 aMin, Vec2 aMax) { _anchorMin = aMin; _anchorMax = aMax; }
  void SetPivot(Vec2 v) { _pivot = v; }
  void SetSizeDelta(Vec2 v) { _sizeDelta = v; }
  void SetLocalScale(Vec3 v) { _scale = v; }
  void SetAnchoredPosition(Vec2 v) { _anchoredPosition = v; }

  // The pivot's position in the parent's coordinates (origin at the parent's pivot).
  Vec3 LocalPosition() const;
  void SetLocalPosition(Vec3 aPosition);

  float Width() const;
  float Height() const;
  Vec2 Size() const { return {Width(), Height()}; }
  // Sets the size through the size delta, keeping the anchors.
  void SetSize(Vec2 aSize);

  // The corners relative to the anchors (lower-left and upper-right); (0, 0) for both with
  // anchors (0, 0)-(1, 1) makes the rectangle cover its parent.
  Vec2 OffsetMin() const;
  Vec2 OffsetMax() const;
  void SetOffsetMin(Vec2 v);
  void SetOffsetMax(Vec2 v);

  // The rectangle in its own coordinates (origin at the pivot).
  Area LocalArea() const;

 private:
  Vec2 ParentSize() const;
  Vec2 AnchorReference() const;

  Node& _owner;
  Vec2 _anchorMin{0.5f, 0.5f};
  Vec2 _anchorMax{0.5f, 0.5f};
  Vec2 _pivot{0.5f, 0.5f};
  Vec2 _anchoredPosition;
  float _z = 0;
  Vec2 _sizeDelta{100, 100};
  Vec3 _scale{1, 1, 1};
};

}  // namespace Stage
