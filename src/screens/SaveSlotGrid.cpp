/*
 * Computes the centres of the save slots once, in the constructor. Slot size and padding come from
 * the height alone, and how many then fit across the width picks the fixed two-row layout or the
 * scrolling one. The two modes use different origins, so a caller must check the mode before
 * placing the centres.
 */
#include "screens/SaveSlotGrid.h"

#include <algorithm>

namespace VessaCore {

int SaveSlotGrid::RoundHalfEven(int aCount, int aPerRow) {
  const int q = aCount / aPerRow, r = aCount % aPerRow;
  if (2 * r < aPerRow) return q;
  if (2 * r > aPerRow) return q + 1;
  // A tie goes to the even neighbour: 14 / 4 has quotient 3 and remainder 2, so it gives 4.
  return q % 2 == 0 ? q : q + 1;
}

SaveSlotGrid::SaveSlotGrid(int aWidth, int aHeight, int aCount) {
  const int w = std::max(aWidth, 1), h = std::max(aHeight, 1), n = std::max(aCount, 0);
  _itemSize = h / 4;
  _itemPadding = h / 16;
  // A height under 4 makes both size and padding 0; the test avoids dividing by zero and sends
  // such an area to the scrolling branch.
  const int fit = _itemSize + _itemPadding > 0 ? w / (_itemSize + _itemPadding) : 0;

  if (fit >= PART_ROW_MIN) {
    _mode = Mode::TwoRows;
    _perRow = fit;
    _rows = RoundHalfEven(n, _perRow);
    const int x0 = w / 2 - (_perRow * _itemSize + (_perRow - 1) * _itemPadding);
    // For 1280 x 720 and ten slots: size 180, padding 45, five per row, two rows, so x0 is -440
    // and y0 is 270.
    const int y0 = _itemPadding + 2 * _itemSize + (_rows * (_itemSize + _itemPadding) - h) / 2;
    int x = x0, y = y0;
    for (int i = 0; i < n; i++) {
      _centres.push_back({static_cast<float>(x), static_cast<float>(y)});
      if (i == _perRow - 1) {
        x = x0;
        y -= _itemSize + _itemPadding;
      } else {
        x += _itemSize + _itemPadding;
      }
    }
    return;
  }

  _mode = Mode::Scrolling;
  if (fit < 2) {
    // Two across with the same padding; a padding that leaves no room shrinks as well.
    if (w / 2 - _itemPadding < 1) _itemPadding = w / 8;
    // At least 1, so the division below is never by zero. For 720 x 1280 the size drops from 320
    // to 280 with padding 80, which puts two in a row.
    _itemSize = std::max(1, w / 2 - _itemPadding);
  }
  _perRow = std::max(2, w / (_itemSize + _itemPadding));
  _rows = (n + _perRow - 1) / _perRow;
  _contentHeight = _rows * (_itemSize + _itemPadding) + (_rows > 0 ? _itemPadding : 0);
  const float rowWidth = static_cast<float>(_perRow * _itemSize + (_perRow - 1) * _itemPadding);
  for (int i = 0; i < n; i++) {
    const int col = i % _perRow, row = i / _perRow;
    const float x = -rowWidth / 2 + _itemSize / 2.0f + col * (_itemSize + _itemPadding);
    const float y = -(_itemPadding + _itemSize / 2.0f + row * (_itemSize + _itemPadding));
    _centres.push_back({x, y});
  }
}

}  // namespace VessaCore
