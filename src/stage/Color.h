#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace Stage {

// A colour with components from 0 to 1.
struct Color {
  float r = 1, g = 1, b = 1, a = 1;

  constexpr Color() = default;
  constexpr Color(float aR, float aG, float aB, float aA = 1) : r(aR), g(aG), b(aB), a(aA) {}
  constexpr bool operator==(const Color&) const = default;
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color WithAlpha(float aA) const { return {r, g, b, aA}; }

  // "#RRGGBB" or "#RRGGBBAA"; nothing for anything else.
  static std::optional<Color> Parse(const std::string& aText);
  // One component as a byte, rounded and clamped.
  static uint8_t Byte(float aValue);

  static constexpr Color White() { return {1, 1, 1, 1}; }
  static constexpr Color Black() { return {0, 0, 0, 1}; }
  static constexpr Color Clear() { return {0, 0, 0, 0}; }
};

}  // namespace Stage
