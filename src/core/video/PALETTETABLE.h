#pragma once
#include <array>

#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

// The 64 console colours (24-bit, red in the low byte) with the eight emphasis variants.
class PALETTETABLE {
 public:
  PALETTETABLE();
  void loadNTSCPalette();
  void makeTables();
  void setEmphasis(int emph);
  // Colour of a colour number 0-63 under the emphasis in force.
  int getEntry(int yiq) const;

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  std::array<int, 64> curTable{};
  std::array<std::array<int, 64>, 8> emphTable{};
  int currentEmph = -1;
};

}  // namespace NesCore
