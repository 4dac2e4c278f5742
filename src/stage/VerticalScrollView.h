#pragma once
#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/PointerTarget.h"

namespace Stage {

// Scrolls its content node up and down inside its own rectangle, which clips what is drawn
// below it. Dragging anywhere inside (also starting on a button of the content) and the mouse
// wheel scroll it. The content is a descendant (by default the first child); its height is
// what the screen gives it, and the offset is kept between 0 (top) and content height -
// view height.
class VerticalScrollView : public PointerTarget {
 public:
  static constexpr float WHEEL_STEP = 120;  // canvas units per wheel notch

  Node* Content() const;
  void SetContent(Node* aContent) { _content = aContent; _baseSet = false; }
  // How far the content is scrolled up from its resting place, in canvas units.
  float Offset() const { return _offset; }
  void SetOffset(float aOffset);
  float MaxOffset() const;
  // Scrolls so that aNode (inside the content) lies within the view.
  void ScrollIntoView(const Node& aNode);

  bool TakesPress() const override { return true; }
  bool TakesDrag() const override { return true; }
  bool TakesWheel() const override { return true; }
  void PointerDragged(const PointerEvent& aEvent) override;
  void Wheel(float aSteps) override;

 private:
  void Place();

  Handle<Node> _content;
  float _offset = 0;
  float _baseY = 0;
  bool _baseSet = false;
};

}  // namespace Stage
