#pragma once
#include "util/base/Bytes.h"

namespace GameCore {

// Makes ROM images that KIRORom reads: the picture, the packed cartridge image and the trailer.
class KIRORomWriter {
 public:
  // aJpg is stored unchanged in front. Throws std::invalid_argument for a version other than
  // 1 or 2, an empty cartridge image, or one larger than KIRORom::MAX_ROM_SIZE. The key and
  // filler bytes follow from the data, so the same input always gives the same file.
  static KIROCore::Bytes Write(const KIROCore::Bytes& aJpg, const KIROCore::Bytes& aRom, int aVersion = 2);
};

}  // namespace GameCore
