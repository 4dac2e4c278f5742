#pragma once
#include <cstdint>

namespace Controls {

// The eight directions of the drag pad, clockwise from up; None while the thumb rests.
enum class DragDirect : int32_t {
  None = -1,
  Up = 0,
  UpRight = 1,
  Right = 2,
  DownRight = 3,
  Down = 4,
  DownLeft = 5,
  Left = 6,
  UpLeft = 7,
};

}  // namespace Controls
