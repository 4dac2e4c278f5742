#pragma once
#include "stage/Vec2.h"
#include "stage/Vec3.h"

namespace Stage {

// The projection between world coordinates (canvas units, origin at the middle of the
// window, y up) and screen pixels (origin at the lower-left corner of the window, y up).
class Camera {
 public:
  Camera() = default;
  Camera(int aWidth, int aHeight, Vec2 aReference) { Set(aWidth, aHeight, aReference); }

  // The camera of the running engine (a 540x960 window showing 1080x1920 without one).
  static Camera& Main();

  void Set(int aWidth, int aHeight, Vec2 aReference);
  int PixelWidth() const { return _width; }
  int PixelHeight() const { return _height; }
  Vec2 Reference() const { return _reference; }
  // Screen pixels per world unit.
  float Scale() const { return _scale; }

  Vec2 WorldToScreen(Vec3 aWorld) const;
  Vec3 ScreenToWorld(Vec2 aScreen) const;

 private:
  int _width = 540, _height = 960;
  Vec2 _reference{1080, 1920};
  float _scale = 0.5f;
};

}  // namespace Stage
