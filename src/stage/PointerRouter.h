#pragma once
#include <map>

#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/PointerTarget.h"
#include "stage/Vec2.h"

namespace Stage {

class Camera;
class SceneList;

// Delivers pointers to the objects of the shown scenes. Each press belongs to the target that
// took it: the pointer's drags and its release go there wherever the pointer is, until the
// pointer is lifted. Several pointers may be down at once, each with its own id (the mouse
// is pointer 0, touches get their own ids).
class PointerRouter {
 public:
  // Movement in pixels after which a scroll view above the pressed object takes the drag.
  static constexpr float DRAG_THRESHOLD = 10;

  PointerRouter(SceneList& aScenes, Camera& aCamera) : _scenes(aScenes), _camera(aCamera) {}

  void Press(int aId, Vec2 aScreen);
  void Move(int aId, Vec2 aScreen);
  void Release(int aId, Vec2 aScreen);
  void Wheel(Vec2 aScreen, float aSteps);
  // Lifts every pointer (the window lost focus): targets get their release, no clicks.
  void CancelAll();
  bool IsDown(int aId) const { return _pointers.count(aId) > 0; }
  size_t DownCount() const { return _pointers.size(); }

  // The topmost shown node under the point that takes pointers (a picture, a raycast text
  // or a pointer target), honouring clipping of scroll views and groups that let pointers
  // through; null when there is none.
  Node* HitTest(Vec2 aScreen) const;
  // A node's rectangle in screen pixels.
  Area ScreenArea(const Node& aNode) const;

 private:
  struct Pointer {
    Handle<PointerTarget> press;
    Handle<PointerTarget> drag;
    Vec2 pressPosition;
    Vec2 last;
    bool dragging = false;
  };
  PointerEvent Event(int aId, const Pointer& aPointer, Vec2 aScreen) const;
  void HitWalk(Node& aNode, Vec2 aScreen, const Area* aClip, Node*& aHit) const;

  SceneList& _scenes;
  Camera& _camera;
  std::map<int, Pointer> _pointers;
};

}  // namespace Stage
