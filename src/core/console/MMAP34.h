#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 34.
class MMAP34 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
