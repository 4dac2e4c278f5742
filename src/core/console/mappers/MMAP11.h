#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 11 (Color Dreams): 32 KB program bank in the low bits, 8 KB character bank in the high bits.
class MMAP11 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
};

}  // namespace NesCore
