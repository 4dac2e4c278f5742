/*
 * Narrows the relay's events down to one pointer and passes them to the derived control as press,
 * drag and release. The pointer's id is the only state; -1 means nobody holds the control.
 */
#include "controls/TouchControlScript.h"

#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/PointerRelay.h"

namespace Controls {

// Call once per control, as each call adds another set of callbacks.
void TouchControlScript::WirePointer() {
  Stage::Node& node = GetNode();
  auto* relay = node.GetComponent<Stage::PointerRelay>();
  if (!relay) relay = node.AddComponent<Stage::PointerRelay>();
  Stage::Handle<TouchControlScript> self(this);
  relay->AddPressed([self](const Stage::PointerEvent& e) {
    if (auto* s = self.Get()) s->Pressed(e);
  });
  relay->AddDragged([self](const Stage::PointerEvent& e) {
    if (auto* s = self.Get()) s->Dragged(e);
  });
  relay->AddReleased([self](const Stage::PointerEvent& e) {
    if (auto* s = self.Get()) s->Released(e);
  });
}

void TouchControlScript::Pressed(const Stage::PointerEvent& aEvent) {
  if (_pointer >= 0) return;
  _pointer = aEvent.pointerId;
  TouchPressed(aEvent.position);
}

void TouchControlScript::Dragged(const Stage::PointerEvent& aEvent) {
  if (aEvent.pointerId == _pointer) TouchDragged(aEvent.position);
}

// A second finger that went down meanwhile does not take over; it has to press again. The id is
// cleared first, so IsTouched() is already false inside TouchReleased.
void TouchControlScript::Released(const Stage::PointerEvent& aEvent) {
  if (aEvent.pointerId != _pointer) return;
  _pointer = -1;
  TouchReleased();
}

}  // namespace Controls
