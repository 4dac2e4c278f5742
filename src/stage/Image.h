#pragma once
#include <memory>

#include "stage/Color.h"
#include "stage/Component.h"

namespace Stage {

class Texture;

// Fills its node's rectangle: with a picture tinted by the colour when it has one, else with
// the plain colour, as a rounded rectangle when the corner radius is above 0 (canvas units).
// An outline of some width may be drawn along the edge. It takes pointer presses for the
// nodes above it unless RaycastTarget is off.
class Image : public Component {
 public:
  const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
  void SetTexture(std::shared_ptr<Texture> aTexture) { _texture = std::move(aTexture); }
  Color GetColor() const { return _color; }
  void SetColor(Color aColor) { _color = aColor; }
  float CornerRadius() const { return _radius; }
  void SetCornerRadius(float aRadius) { _radius = aRadius; }
  // Keeps the picture's aspect ratio inside the rectangle.
  bool PreserveAspect() const { return _preserveAspect; }
  void SetPreserveAspect(bool aValue) { _preserveAspect = aValue; }
  Color OutlineColor() const { return _outlineColor; }
  float OutlineWidth() const { return _outlineWidth; }
  void SetOutline(Color aColor, float aWidth) { _outlineColor = aColor; _outlineWidth = aWidth; }
  bool RaycastTarget() const { return _raycast; }
  void SetRaycastTarget(bool aValue) { _raycast = aValue; }

 private:
  std::shared_ptr<Texture> _texture;
  Color _color = Color::White();
  float _radius = 0;
  bool _preserveAspect = false;
  Color _outlineColor = Color::Clear();
  float _outlineWidth = 0;
  bool _raycast = true;
};

}  // namespace Stage
