/*
 * Converts between world and screen points with one scale and a half-window offset.
 */
#include "stage/Camera.h"

#include "stage/Canvas.h"

namespace Stage {

Camera& Camera::Main() {
  static Camera camera;
  return camera;
}

void Camera::Set(int aWidth, int aHeight, Vec2 aReference) {
  _width = aWidth > 0 ? aWidth : 1;
  _height = aHeight > 0 ? aHeight : 1;
  _reference = aReference;
  _scale = Canvas::ScaleFor(aReference, _width, _height);
}

Vec2 Camera::WorldToScreen(Vec3 aWorld) const {
  // With the default 540x960 window and scale 0.5, world (100, -200) becomes (320, 380).
  return {aWorld.x * _scale + _width * 0.5f, aWorld.y * _scale + _height * 0.5f};
}

Vec3 Camera::ScreenToWorld(Vec2 aScreen) const {
  return {(aScreen.x - _width * 0.5f) / _scale, (aScreen.y - _height * 0.5f) / _scale, 0};
}

}  // namespace Stage
