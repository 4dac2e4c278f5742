#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 4.
class MMAP4 : public MMAP {
 public:
  using MMAP::MMAP;
};

}  // namespace NesCore
