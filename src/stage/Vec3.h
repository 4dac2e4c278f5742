#pragma once
#include "stage/Vec2.h"

namespace Stage {

// A 3-D point, position or scale; z only orders nothing and is carried for the layout helpers.
struct Vec3 {
  float x = 0, y = 0, z = 0;

  constexpr Vec3() = default;
  constexpr Vec3(float aX, float aY, float aZ = 0) : x(aX), y(aY), z(aZ) {}
  constexpr explicit Vec3(Vec2 v) : x(v.x), y(v.y) {}
  constexpr Vec3 operator+(Vec3 o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vec3 operator-(Vec3 o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr bool operator==(const Vec3&) const = default;
  constexpr Vec2 XY() const { return {x, y}; }
};

}  // namespace Stage
