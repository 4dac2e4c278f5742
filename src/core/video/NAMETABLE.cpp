#include "core/video/NAMETABLE.h"

#include <stdexcept>
#include <utility>

namespace NesCore {

NAMETABLE::NAMETABLE(int aWidth, int aHeight, std::string aName)
    : width(aWidth), height(aHeight), name(std::move(aName)), tile(aWidth * aHeight), attrib(aWidth * aHeight) {}

void NAMETABLE::throwBadCell(int x, int y) const {
  throw std::runtime_error("Invalid name table cell: " + std::to_string(x) + "," + std::to_string(y) + " in " + name);
}

// An attribute byte covers a 4x4 block of cells; each 2-bit field gives the
// palette offset of one 2x2 quadrant (top-left, top-right, bottom-left, bottom-right).
void NAMETABLE::writeAttrib(int index, int value) {
  if (index < 0 || index >= 64) throw std::runtime_error("Invalid attribute index: " + std::to_string(index));
  const int basex = (index % 8) * 4;
  const int basey = (index / 8) * 4;
  for (int sqy = 0; sqy < 2; sqy++) {
    for (int sqx = 0; sqx < 2; sqx++) {
      const int add = ((value >> (2 * (sqy * 2 + sqx))) & 3) << 2;
      for (int y = 0; y < 2; y++) {
        for (int x = 0; x < 2; x++) attrib[cell(basex + sqx * 2 + x, basey + sqy * 2 + y)] = add;
      }
    }
  }
}

}  // namespace NesCore
