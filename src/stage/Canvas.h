#pragma once
#include "stage/Component.h"
#include "stage/Vec2.h"

namespace Stage {

// The root of a screen's layout. It scales the reference size (1080x1920, portrait) to the
// window: the scale is the largest that fits the reference size into the window, and the
// canvas grows along the other axis, so the canvas is never smaller than the reference size.
// Its node's rectangle is the canvas (pivot in the middle, at the world origin).
class Canvas : public Component {
 public:
  static constexpr float DEFAULT_WIDTH = 1080;
  static constexpr float DEFAULT_HEIGHT = 1920;

  Vec2 ReferenceSize() const { return _reference; }
  void SetReferenceSize(Vec2 aSize) { _reference = aSize; }
  // Screen pixels per canvas unit.
  float ScaleFactor() const { return _scale; }
  float Width() const;
  float Height() const;
  // Sizes the canvas for a window of aWidth x aHeight pixels.
  void Fit(int aWidth, int aHeight);
  // The scale that Fit gives for that window and reference size.
  static float ScaleFor(Vec2 aReference, int aWidth, int aHeight);

 private:
  Vec2 _reference{DEFAULT_WIDTH, DEFAULT_HEIGHT};
  float _scale = 1;
};

}  // namespace Stage
