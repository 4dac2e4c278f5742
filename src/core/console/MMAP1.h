#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 1.
class MMAP1 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
