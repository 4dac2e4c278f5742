#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 2 (UNROM): a 16 KB program bank switched at 0x8000, the last bank fixed at 0xC000.
class MMAP2 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
  void loadROM() override;
};

}  // namespace NesCore
