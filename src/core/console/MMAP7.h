#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 7.
class MMAP7 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
