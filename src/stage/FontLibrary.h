#pragma once
#include <map>
#include <string>
#include <utility>

typedef struct _TTF_Font TTF_Font;

namespace Stage {

// The app's fonts: DejaVu Sans and DejaVu Sans Bold, found through fontconfig and opened
// with SDL2_ttf at each size in use. Without a font, texts are measured roughly and not drawn.
class FontLibrary {
 public:
  static FontLibrary& Get();

  // The font at that size in pixels (which is canvas units when measuring), or null.
  TTF_Font* Font(bool aBold, int aPixelSize);
  // Width of one line of UTF-8 text in pixels at that size.
  int Measure(bool aBold, int aPixelSize, const std::string& aText);
  bool Available();
  // Closes every font; the next use opens them again.
  void Shutdown();

 private:
  FontLibrary() = default;
  ~FontLibrary();
  std::string Locate(bool aBold);

  bool _ttfReady = false;
  bool _searched[2] = {false, false};
  std::string _paths[2];
  std::map<std::pair<bool, int>, TTF_Font*> _fonts;
};

}  // namespace Stage
