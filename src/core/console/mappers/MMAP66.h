#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 66 (GNROM): 32 KB program bank in bits 4-5, 8 KB character bank in bits 0-1.
class MMAP66 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
};

}  // namespace NesCore
