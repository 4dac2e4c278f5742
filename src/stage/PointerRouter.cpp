/*
 * Turns raw pointer positions into calls on pointer targets. Press finds the topmost node, then
 * climbs from it to choose a press target and a drag target, stored together under the pointer's
 * id. Move and Release deliver to those stored targets instead of choosing new ones, and Release
 * or CancelAll drops the record. Targets are held by handle, so one destroyed in the meantime is
 * passed over.
 */
#include "stage/PointerRouter.h"

#include "stage/Camera.h"
#include "stage/GroupAlpha.h"
#include "stage/Image.h"
#include "stage/SceneList.h"
#include "stage/Text.h"
#include "stage/VerticalScrollView.h"

namespace Stage {

Area PointerRouter::ScreenArea(const Node& aNode) const {
  const Area w = aNode.WorldArea();
  return {_camera.WorldToScreen({w.min.x, w.min.y, 0}), _camera.WorldToScreen({w.max.x, w.max.y, 0})};
}

void PointerRouter::HitWalk(Node& aNode, Vec2 aScreen, const Area* aClip, Node*& aHit) const {
  if (!aNode.ActiveSelf() || aNode.IsDestroyed()) return;
  // A group that lets pointers through takes its whole subtree out of the search, not just its own
  // node.
  if (auto* g = aNode.GetComponent<GroupAlpha>(); g && g->Enabled() && !g->BlocksPointers()) return;
  const Area area = ScreenArea(aNode);
  bool takes = false;
  for (auto& c : aNode.Components()) {
    if (!c->Enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) takes |= img->RaycastTarget();
    else if (auto* t = dynamic_cast<Text*>(c.get())) takes |= t->RaycastTarget();
    else if (dynamic_cast<PointerTarget*>(c.get())) takes = true;
  }
  // A later match overwrites an earlier one. Parents are tested before their children and scenes
  // bottom first, so the last match is the topmost.
  if (takes && area.Contains(aScreen) && (!aClip || aClip->Contains(aScreen))) aHit = &aNode;
  Area clip;
  const Area* childClip = aClip;
  if (auto* sv = aNode.GetComponent<VerticalScrollView>(); sv && sv->Enabled()) {
    // Nested views narrow the clip: with an outer view at y 0 to 300 and an inner one at 200 to
    // 500, the inner children can be hit only from 200 to 300. The view's own node is tested
    // against the outer clip alone.
    clip = aClip ? area.Intersect(*aClip) : area;
    childClip = &clip;
  }
  for (size_t i = 0; i < aNode.ChildCount(); i++) HitWalk(*aNode.Child(i), aScreen, childClip, aHit);
}

Node* PointerRouter::HitTest(Vec2 aScreen) const {
  Node* hit = nullptr;
  for (size_t s = 0; s < _scenes.Count(); s++) {
    Scene* scene = _scenes.At(s);
    if (scene->IsUnloading()) continue;
    for (size_t r = 0; r < scene->RootCount(); r++) HitWalk(*scene->Root(r), aScreen, nullptr, hit);
  }
  return hit;
}

PointerEvent PointerRouter::Event(int aId, const Pointer& aPointer, Vec2 aScreen) const {
  PointerEvent e;
  e.pointerId = aId;
  e.position = aScreen;
  e.pressPosition = aPointer.pressPosition;
  e.delta = aScreen - aPointer.last;
  return e;
}

void PointerRouter::Press(int aId, Vec2 aScreen) {
  // An id that is still down gets a full release first, so its old target sees an end before the
  // new press begins.
  if (_pointers.count(aId)) Release(aId, aScreen);
  Pointer p;
  p.pressPosition = p.last = aScreen;
  Node* hit = HitTest(aScreen);
  // The nearest target at or above the hit node that takes presses owns the press; an
  // inactive one (a disabled button) swallows it.
  bool decided = false;
  for (Node* n = hit; n && !decided; n = n->Parent())
    for (auto& c : n->Components()) {
      auto* t = dynamic_cast<PointerTarget*>(c.get());
      if (!t || !t->Enabled() || !t->TakesPress()) continue;
      if (t->ReachableNow()) p.press = t;
      decided = true;
      break;
    }
  // The drag target is sought separately from the same hit node. Unlike in the press search, an
  // unreachable target does not stop the climb.
  for (Node* n = hit; n && !p.drag; n = n->Parent())
    for (auto& c : n->Components())
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->TakesDrag() && t->ReachableNow()) {
        p.drag = t;
        break;
      }
  auto& stored = _pointers[aId] = p;
  if (PointerTarget* t = stored.press.Get()) t->PointerPressed(Event(aId, stored, aScreen));
}

void PointerRouter::Move(int aId, Vec2 aScreen) {
  auto it = _pointers.find(aId);
  if (it == _pointers.end()) return;
  Pointer& p = it->second;
  const PointerEvent e = Event(aId, p, aScreen);
  // Measured from the press point, not from the last event, so slow movement adds up: a press at
  // (100, 100) followed by moves to (104, 100) and (106, 108) starts the drag at the second move,
  // whose distance is exactly 10.
  if (!p.dragging && (aScreen - p.pressPosition).Length() >= DRAG_THRESHOLD) {
    p.dragging = true;
    if (PointerTarget* d = p.drag.Get()) {
      // A target that holds both roles keeps its press and is not cancelled. Otherwise the press
      // is emptied, which sends this and later moves to the drag target below.
      if (p.press.Get() != d) {
        if (PointerTarget* t = p.press.Get()) t->PointerCancelled(e);
        p.press.Reset();
      }
      d->DragStarted(e);
    }
  }
  if (PointerTarget* t = p.press.Get()) {
    t->PointerDragged(e);
  } else if (p.dragging) {
    if (PointerTarget* d = p.drag.Get()) d->PointerDragged(e);
  }
  p.last = aScreen;
}

void PointerRouter::Release(int aId, Vec2 aScreen) {
  auto it = _pointers.find(aId);
  if (it == _pointers.end()) return;
  Pointer p = it->second;
  // Erased before the callbacks, so IsDown is already false while they run; the copy keeps the
  // data they need.
  _pointers.erase(it);
  const PointerEvent e = Event(aId, p, aScreen);
  if (PointerTarget* t = p.press.Get()) {
    bool over = false;
    // Climbing from the hit node counts a release over a child of the press node as over it.
    for (Node* n = HitTest(aScreen); n; n = n->Parent())
      if (n == &t->GetNode()) over = true;
    t->PointerReleased(e, over);
  }
  if (p.dragging)
    if (PointerTarget* d = p.drag.Get()) d->DragEnded(e);
}

void PointerRouter::Wheel(Vec2 aScreen, float aSteps) {
  for (Node* n = HitTest(aScreen); n; n = n->Parent())
    for (auto& c : n->Components())
      if (auto* t = dynamic_cast<PointerTarget*>(c.get()); t && t->TakesWheel() && t->ReachableNow()) {
        t->Wheel(aSteps);
        return;
      }
}

void PointerRouter::CancelAll() {
  // The records are moved out first, so callbacks find no pointer down.
  auto pointers = std::move(_pointers);
  _pointers.clear();
  for (auto& [id, p] : pointers) {
    const PointerEvent e = Event(id, p, p.last);
    if (PointerTarget* t = p.press.Get()) t->PointerCancelled(e);
    if (p.dragging)
      if (PointerTarget* d = p.drag.Get()) d->DragEnded(e);
  }
}

}  // namespace Stage
