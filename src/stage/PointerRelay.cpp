/*
 * Fans each pointer event out to the listeners of its kind and counts the pointers holding the
 * node. A cancelled pointer runs the released listeners too, so they cannot tell the two endings
 * apart.
 */
#include "stage/PointerRelay.h"

#include "stage/SafeCall.h"

namespace Stage {

void PointerRelay::RemoveAllListeners() {
  _pressed.clear();
  _dragged.clear();
  _released.clear();
}

void PointerRelay::Run(const std::vector<Listener>& aList, const PointerEvent& aEvent) {
  // The copy lets a listener add or remove listeners while the loop runs.
  const std::vector<Listener> run = aList;
  for (const auto& l : run) SafeCall::Run("pointer listener", [&] { l(aEvent); });
}

void PointerRelay::PointerPressed(const PointerEvent& aEvent) {
  _held++;
  Run(_pressed, aEvent);
}
void PointerRelay::PointerDragged(const PointerEvent& aEvent) { Run(_dragged, aEvent); }
void PointerRelay::PointerReleased(const PointerEvent& aEvent, bool /*aOver*/) {
  if (_held > 0) _held--;
  Run(_released, aEvent);
}
void PointerRelay::PointerCancelled(const PointerEvent& aEvent) {
  if (_held > 0) _held--;
  Run(_released, aEvent);
}

}  // namespace Stage
