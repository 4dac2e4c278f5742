/*
 * Finds the regular and bold font files, opens them at the sizes asked for and keeps them open
 * until Shutdown. Font starts SDL_ttf and locates each file on first need; Measure and Available
 * go through it. A failed search or opening is remembered too, so it is not repeated for every
 * text.
 */
#include "stage/FontLibrary.h"

#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <cmath>

#include "util/base/MyLog.h"

namespace Stage {

FontLibrary& FontLibrary::Get() {
  static FontLibrary library;
  return library;
}

FontLibrary::~FontLibrary() {
  // Fonts have to be closed before SDL_ttf itself is shut down.
  Shutdown();
  if (_ttfReady) TTF_Quit();
}

std::string FontLibrary::Locate(bool aBold) {
  std::string path;
  if (FcConfig* config = FcInitLoadConfigAndFonts()) {
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(aBold ? "DejaVu Sans:bold" : "DejaVu Sans"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    if (FcPattern* match = FcFontMatch(config, pattern, &result)) {
      FcChar8* file = nullptr;
      // The text belongs to the match, so it is copied before the match is destroyed.
      if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) path = reinterpret_cast<char*>(file);
      FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
  }
  if (path.empty()) KIROCore::MyLog::error(std::string("no font found for DejaVu Sans") + (aBold ? " Bold" : ""));
  return path;
}

TTF_Font* FontLibrary::Font(bool aBold, int aPixelSize) {
  // Limited before the key is made, so sizes 0 and -5 share the entry of size 1.
  if (aPixelSize < 1) aPixelSize = 1;
  if (aPixelSize > 1000) aPixelSize = 1000;
  auto key = std::make_pair(aBold, aPixelSize);
  if (auto it = _fonts.find(key); it != _fonts.end()) return it->second;
  if (!_ttfReady) {
    if (!TTF_WasInit() && TTF_Init() != 0) {
      KIROCore::MyLog::error(std::string("font engine: ") + TTF_GetError());
      return nullptr;
    }
    _ttfReady = true;
  }
  const int i = aBold ? 1 : 0;
  if (!_searched[i]) {
    _paths[i] = Locate(aBold);
    _searched[i] = true;
  }
  TTF_Font* font = nullptr;
  if (!_paths[i].empty()) {
    font = TTF_OpenFont(_paths[i].c_str(), aPixelSize);
    if (!font) KIROCore::MyLog::error("font " + _paths[i] + ": " + TTF_GetError());
  }
  // Null is stored as well; only Shutdown makes a failed size be tried again.
  _fonts[key] = font;
  return font;
}

int FontLibrary::Measure(bool aBold, int aPixelSize, const std::string& aText) {
  if (aText.empty()) return 0;
  TTF_Font* f = Font(aBold, aPixelSize);
  int w = 0, h = 0;
  if (f && TTF_SizeUTF8(f, aText.c_str(), &w, &h) == 0) return w;
  // No font: about half an em per byte.
  return static_cast<int>(std::lround(aText.size() * aPixelSize * 0.55));
}

bool FontLibrary::Available() { return Font(false, 16) != nullptr; }

// Pointers handed out by Font are invalid afterwards. The located paths stay, so reopening needs
// no new search.
void FontLibrary::Shutdown() {
  for (auto& [key, font] : _fonts)
    if (font) TTF_CloseFont(font);
  _fonts.clear();
}

}  // namespace Stage
