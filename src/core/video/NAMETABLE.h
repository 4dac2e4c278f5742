#pragma once
#include <string>
#include <vector>

#include "util/Bytes.h"

namespace NesCore {

// One physical name table: tile indices and expanded palette offsets per cell.
class NAMETABLE {
 public:
  NAMETABLE(int aWidth, int aHeight, std::string aName);

  int getTileIndex(int x, int y) const { return tile[x + y * width]; }
  int getAttrib(int x, int y) const { return attrib[x + y * width]; }
  void writeAttrib(int index, int value);

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

  int width;
  int height;
  std::string name;
  std::vector<int> tile;
  std::vector<int> attrib;
};

}  // namespace NesCore
