#pragma once
#include <vector>

#include "stage/Vec2.h"

namespace VessaCore {

// Where the save slots screen puts its slots, from the size of its slot area (canvas units,
// truncated) and the number of slots shown. Slots are squares of a quarter of the height,
// a sixteenth of the height apart.
//
// When at least five fit in a row (a wide screen), the slots form two rows laid out by the
// screen's own rule: perRow = width / (padding + size); the first centre at
// x0 = width / 2 - (perRow * size + (perRow - 1) * padding) and
// y0 = padding + 2 * size + (rows * (size + padding) - height) / 2, rows being count / perRow
// rounded half to even; the position wraps once, after slot perRow - 1. Coordinates are the
// area's own, origin at its centre, y up.
//
// Otherwise (a tall screen) the slots wrap every perRow (at least 2: the size shrinks to fit
// two across with that padding) inside a vertical scroll view: centres are relative to the
// top centre of the scrolled content, whose height is ContentHeight.
class SaveSlotGrid {
 public:
  static constexpr int PART_ROW_MIN = 5;

  enum class Mode { TwoRows, Scrolling };

  SaveSlotGrid(int aWidth, int aHeight, int aCount);

  Mode GetMode() const { return _mode; }
  int ItemSize() const { return _itemSize; }
  int ItemPadding() const { return _itemPadding; }
  int PerRow() const { return _perRow; }
  int Rows() const { return _rows; }
  // Scrolling: the content's height (padding above every row and below the last).
  int ContentHeight() const { return _contentHeight; }
  const std::vector<Stage::Vec2>& Centres() const { return _centres; }

  // count / perRow rounded to the nearest integer, halves to the even neighbour (10 / 4 = 2).
  static int RoundHalfEven(int aCount, int aPerRow);

 private:
  Mode _mode = Mode::TwoRows;
  int _itemSize = 0, _itemPadding = 0, _perRow = 1, _rows = 0, _contentHeight = 0;
  std::vector<Stage::Vec2> _centres;
};

}  // namespace VessaCore
