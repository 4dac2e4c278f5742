/*
 * Breaks a text into lines and draws them into one white texture. Lines splits at line breaks and
 * wraps each paragraph, measuring at the font size in canvas units; the preferred sizes and
 * Rendered both build on it, so the breaks do not depend on the pixel size drawn at. Rendered
 * keeps its last texture and returns it while its key matches.
 */
#include "stage/Text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "stage/FontLibrary.h"
#include "stage/Node.h"
#include "stage/Texture.h"

namespace Stage {

namespace {

// Measuring takes a whole size of at least 1: 41.5 measures as 42, 0.3 as 1.
int unitSize(float aSize) { return std::max(1, static_cast<int>(std::lround(aSize))); }

// Greedy word wrap of one paragraph; a word longer than the width stands alone on its line.
void wrapParagraph(const std::string& aPara, bool aBold, int aSize, float aWidth, std::vector<std::string>& aOut) {
  FontLibrary& fonts = FontLibrary::Get();
  if (aWidth <= 0 || fonts.Measure(aBold, aSize, aPara) <= aWidth) {
    aOut.push_back(aPara);
    return;
  }
  std::string line;
  size_t i = 0;
  // The loop also runs at i == size, so a trailing space adds one last empty word and stays on the
  // line if it fits.
  while (i <= aPara.size()) {
    size_t end = aPara.find(' ', i);
    if (end == std::string::npos) end = aPara.size();
    const std::string word = aPara.substr(i, end - i);
    const std::string candidate = line.empty() ? word : line + " " + word;
    // With a width of 100, "aa bb" at 90 and "aa bb cc" at 130, "aa bb" is pushed and "cc" starts
    // the next line. Testing for an empty line first keeps an overlong word from pushing a blank
    // line before it.
    if (!line.empty() && fonts.Measure(aBold, aSize, candidate) > aWidth) {
      aOut.push_back(line);
      line = word;
    } else {
      line = candidate;
    }
    i = end + 1;
  }
  aOut.push_back(line);
}

}  // namespace

std::vector<std::string> Text::Lines(float aWidth) const {
  std::vector<std::string> lines;
  size_t start = 0;
  while (true) {
    const size_t nl = _text.find('\n', start);
    const std::string para = _text.substr(start, nl == std::string::npos ? std::string::npos : nl - start);
    // Width 0 makes wrapParagraph pass the paragraph through whole. Empty paragraphs still give a
    // line: "a\n" becomes "a" and "".
    wrapParagraph(para, _bold, unitSize(_size), _wrap ? aWidth : 0, lines);
    if (nl == std::string::npos) break;
    start = nl + 1;
  }
  return lines;
}

float Text::PreferredWidth() const {
  float w = 0;
  for (const auto& line : Lines(0)) w = std::max(w, static_cast<float>(FontLibrary::Get().Measure(_bold, unitSize(_size), line)));
  return w;
}

float Text::PreferredHeight() const {
  if (_text.empty()) return 0;
  const float width = _wrap ? GetNode().GetRect().Width() : 0;
  // Two lines at size 42 and spacing 1.3 need 2 * 42 * 1.3 = 109.2 units.
  return Lines(width).size() * _size * _lineSpacing;
}

std::shared_ptr<Texture> Text::Rendered(int aPixelSize, float aWidth, float* aLineHeightPx) {
  const float lineHeight = aPixelSize * _lineSpacing;
  // Set before the early returns, so the caller gets the line height even when the result is null.
  if (aLineHeightPx) *aLineHeightPx = lineHeight;
  if (_text.empty() || aPixelSize < 1) return nullptr;
  const std::string key = std::to_string(aPixelSize) + "|" + std::to_string(static_cast<int>(aWidth)) + "|" +
                          (_bold ? "b" : "r") + std::to_string(static_cast<int>(_align)) + "|" + std::to_string(_lineSpacing) + "|" + _text;
  if (_cache && key == _cacheKey) return _cache;
  // If drawing fails below, _cache stays null, and the next call tries again although the key
  // matches.
  _cache.reset();
  _cacheKey = key;
  TTF_Font* font = FontLibrary::Get().Font(_bold, aPixelSize);
  if (!font) return nullptr;
  const std::vector<std::string> lines = Lines(aWidth);
  std::vector<SDL_Surface*> rendered;
  int width = 1;
  for (const auto& line : lines) {
    // An empty line is stored as null, so the index in rendered remains the line number used for
    // its vertical position.
    SDL_Surface* s = line.empty() ? nullptr : TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
    if (s) width = std::max(width, s->w);
    rendered.push_back(s);
  }
  const int height = std::max(1, static_cast<int>(std::ceil(lineHeight * lines.size())));
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (block) {
    SDL_FillRect(block, nullptr, 0);
    // Centres the font's height in the line step: a step of 26 and a font height of 24 shift by 1.
    // The shift is negative when the step is smaller than the font.
    const int ascentPad = static_cast<int>(std::lround((lineHeight - TTF_FontHeight(font)) / 2));
    for (size_t i = 0; i < rendered.size(); i++) {
      SDL_Surface* s = rendered[i];
      if (!s) continue;
      // Blending onto the transparent black block would darken the glyph edges; a plain copy keeps
      // them white with their own alpha.
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_Rect dst{0, static_cast<int>(std::lround(i * lineHeight)) + ascentPad, s->w, s->h};
      if (_align == TextAlign::Center) dst.x = (width - s->w) / 2;
      else if (_align == TextAlign::Right) dst.x = width - s->w;
      SDL_BlitSurface(s, nullptr, block, &dst);
    }
    SDL_LockSurface(block);
    auto tex = std::make_shared<Texture>(width, height, PixelLayout::RGBA);
    // Copied row by row because a surface's pitch may exceed width * 4.
    for (int y = 0; y < height; y++)
      std::copy_n(static_cast<uint8_t*>(block->pixels) + y * block->pitch, width * 4, tex->Pixels() + y * width * 4);
    SDL_UnlockSurface(block);
    tex->Apply();
    SDL_FreeSurface(block);
    _cache = tex;
  }
  for (SDL_Surface* s : rendered)
    if (s) SDL_FreeSurface(s);
  return _cache;
}

}  // namespace Stage
