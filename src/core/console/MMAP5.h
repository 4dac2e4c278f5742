#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 5.
class MMAP5 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
