#pragma once
#include <functional>
#include <vector>

#include "stage/PointerTarget.h"

namespace Stage {

// Hands a node's pointer events to listeners: pressed, every move while held (dragged) and
// released, each with the pointer's screen position. It keeps its drags (a scroll view above
// does not take them over). Used by the keypads.
class PointerRelay : public PointerTarget {
 public:
  using Listener = std::function<void(const PointerEvent&)>;

  void AddPressed(Listener aListener) { _pressed.push_back(std::move(aListener)); }
  void AddDragged(Listener aListener) { _dragged.push_back(std::move(aListener)); }
  void AddReleased(Listener aListener) { _released.push_back(std::move(aListener)); }
  void RemoveAllListeners();
  // Pointers holding it now.
  int HeldCount() const { return _held; }

  bool TakesPress() const override { return true; }
  bool TakesDrag() const override { return true; }
  void PointerPressed(const PointerEvent& aEvent) override;
  void PointerDragged(const PointerEvent& aEvent) override;
  void PointerReleased(const PointerEvent& aEvent, bool aOver) override;
  void PointerCancelled(const PointerEvent& aEvent) override;

 private:
  static void Run(const std::vector<Listener>& aList, const PointerEvent& aEvent);
  std::vector<Listener> _pressed, _dragged, _released;
  int _held = 0;
};

}  // namespace Stage
