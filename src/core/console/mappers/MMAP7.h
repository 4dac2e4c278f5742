#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 7 (AOROM): 32 KB program bank switching and a choice of two single-screen name tables.
class MMAP7 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
  void loadROM() override;
};

}  // namespace NesCore
