#pragma once
#include <memory>
#include <string>
#include <vector>

#include "stage/Color.h"
#include "stage/Component.h"

namespace Stage {

class Texture;

enum class TextAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };

// A text drawn in its node's rectangle: DejaVu Sans (or Bold) at a size in canvas units,
// lines 1.3 times the size apart, wrapped at word boundaries to the rectangle's width when
// wrapping is on; "\n" breaks a line.
class Text : public Component {
 public:
  const std::string& GetText() const { return _text; }
  void SetText(std::string aText) { _text = std::move(aText); }
  float FontSize() const { return _size; }
  void SetFontSize(float aSize) { _size = aSize; }
  Color GetColor() const { return _color; }
  void SetColor(Color aColor) { _color = aColor; }
  bool Bold() const { return _bold; }
  void SetBold(bool aBold) { _bold = aBold; }
  TextAlign Align() const { return _align; }
  void SetAlign(TextAlign aAlign) { _align = aAlign; }
  TextVAlign VAlign() const { return _valign; }
  void SetVAlign(TextVAlign aAlign) { _valign = aAlign; }
  bool Wrap() const { return _wrap; }
  void SetWrap(bool aWrap) { _wrap = aWrap; }
  float LineSpacing() const { return _lineSpacing; }
  void SetLineSpacing(float aFactor) { _lineSpacing = aFactor; }
  bool RaycastTarget() const { return _raycast; }
  void SetRaycastTarget(bool aValue) { _raycast = aValue; }

  // The size the text needs, in canvas units: the widest line without wrapping, and the
  // height of its lines wrapped to the rectangle's width (when wrapping is on).
  float PreferredWidth() const;
  float PreferredHeight() const;
  // The lines as drawn for a given width in canvas units (0: no wrapping).
  std::vector<std::string> Lines(float aWidth) const;

  // Drawing side: the text rendered white at aPixelSize for a wrap width in canvas units,
  // cached until something changes; null for an empty text.
  std::shared_ptr<Texture> Rendered(int aPixelSize, float aWidth, float* aLineHeightPx);

 private:
  std::string _text;
  float _size = 42;
  Color _color = Color::White();
  bool _bold = false;
  TextAlign _align = TextAlign::Left;
  TextVAlign _valign = TextVAlign::Middle;
  bool _wrap = true;
  float _lineSpacing = 1.3f;
  bool _raycast = false;

  std::shared_ptr<Texture> _cache;
  std::string _cacheKey;
};

}  // namespace Stage
