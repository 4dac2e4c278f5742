#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 2.
class MMAP2 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
