#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 3.
class MMAP3 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
