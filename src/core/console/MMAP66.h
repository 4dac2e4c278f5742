#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 66.
class MMAP66 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
