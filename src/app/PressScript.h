#pragma once
#include <string>
#include <vector>

namespace Pelinor {

// Joypad input by frame number: "FRAME:BUTTONS" or "FROM-TO:BUTTONS" items, comma-separated,
// BUTTONS from a, b, select, start, up, down, left, right joined by '+'.
class PressScript {
 public:
  // Throws std::invalid_argument with a readable message on a malformed script.
  static PressScript Parse(const std::string& aText);
  // Joypad bits (bit i = CONTROLLER button code i) held during frame aFrame (0-based).
  int ButtonsAt(long aFrame) const;

 private:
  struct Item {
    long from, to;
    int buttons;
  };
  std::vector<Item> _items;
};

}  // namespace Pelinor
