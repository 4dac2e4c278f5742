#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 11.
class MMAP11 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
