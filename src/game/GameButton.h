#pragma once

namespace GameCore {

// Buttons the keypads produce; the console maps the plain ones to joypad codes.
enum GameButton : int {
  None = 0,
  Up = 1,
  Down = 2,
  Left = 3,
  Right = 4,
  ActionA = 5,
  ActionB = 6,
  ActionAA = 7,
  ActionBB = 8,
  ActionAB = 9,
  ActionABAB = 10,
  Start = 11,
  Select = 12,
  Func1 = 13,
  Func2 = 14,
  Func3 = 15,
};

}  // namespace GameCore
