#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 0: the cartridge's banks fixed at load.
class MMAP0 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
