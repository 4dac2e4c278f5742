#pragma once
#include <memory>

#include "stage/Color.h"
#include "stage/Component.h"
#include "stage/Vec2.h"

namespace Stage {

class Texture;

// Draws a whole texture in its node's coordinates: PixelsPerUnit texture pixels make one
// unit, the pivot (fractions of the texture) sits at the node's position, and the node's
// local scale applies (the console picture: pivot (0.5, 0), 1 pixel per unit, scale f).
class SpriteView : public Component {
 public:
  const std::shared_ptr<Texture>& GetTexture() const { return _texture; }
  void SetTexture(std::shared_ptr<Texture> aTexture) { _texture = std::move(aTexture); }
  Vec2 Pivot() const { return _pivot; }
  void SetPivot(Vec2 aPivot) { _pivot = aPivot; }
  float PixelsPerUnit() const { return _ppu; }
  void SetPixelsPerUnit(float aPpu) { _ppu = aPpu > 0 ? aPpu : 1; }
  Color Tint() const { return _tint; }
  void SetTint(Color aTint) { _tint = aTint; }

 private:
  std::shared_ptr<Texture> _texture;
  Vec2 _pivot{0.5f, 0.5f};
  float _ppu = 1;
  Color _tint = Color::White();
};

}  // namespace Stage
