/*
 * Converts between colour components and their hexadecimal or byte forms.
 */
#include "stage/Color.h"

#include <cmath>

namespace Stage {

std::optional<Color> Color::Parse(const std::string& aText) {
  if (aText.size() != 7 && aText.size() != 9) return std::nullopt;
  if (aText[0] != '#') return std::nullopt;
  float parts[4] = {0, 0, 0, 1};
  // Seven characters give three passes, leaving alpha at its preset 1; nine give a fourth that
  // sets it.
  for (size_t i = 0; i * 2 + 1 < aText.size(); i++) {
    int v = 0;
    for (int k = 0; k < 2; k++) {
      const char c = aText[1 + i * 2 + k];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else return std::nullopt;
      v = v * 16 + d;
    }
    parts[i] = v / 255.0f;
  }
  return Color(parts[0], parts[1], parts[2], parts[3]);
}

uint8_t Color::Byte(float aValue) {
  // Written as a negation so that NaN also gives 0.
  if (!(aValue > 0)) return 0;
  if (aValue >= 1) return 255;
  // Halves round up: 0.5 gives 127.5, hence 128.
  return static_cast<uint8_t>(std::lround(aValue * 255.0f));
}

}  // namespace Stage
