#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 3 (CNROM): 8 KB character bank switching; program banks fixed.
class MMAP3 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
};

}  // namespace NesCore
