#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 34: 32 KB program bank switching.
class MMAP34 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
};

}  // namespace NesCore
