#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

// One physical name table: tile indices and expanded palette offsets per cell.
class NAMETABLE {
 public:
  NAMETABLE(int aWidth, int aHeight, std::string aName);

  int getTileIndex(int x, int y) const { return tile[cell(x, y)]; }
  int getAttrib(int x, int y) const { return attrib[cell(x, y)]; }
  void writeAttrib(int index, int value);

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  // Index of cell (x, y); throws when it lies outside the table.
  size_t cell(int x, int y) const {
    const long long i = x + static_cast<long long>(y) * width;
    if (x < 0 || y < 0 || x >= width || i >= static_cast<long long>(tile.size()) ||
        i >= static_cast<long long>(attrib.size()))
      throwBadCell(x, y);
    return static_cast<size_t>(i);
  }
  [[noreturn]] void throwBadCell(int x, int y) const;

  int width;
  int height;
  std::string name;
  std::vector<int> tile;
  std::vector<int> attrib;
};

}  // namespace NesCore
