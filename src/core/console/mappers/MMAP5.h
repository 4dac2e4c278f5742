#pragma once
#include <array>

#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 5 (a small part of MMC5): records its registers, maps the last 8 KB program bank
// everywhere and logs the features it lacks.
class MMAP5 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
  void loadROM() override;
  void Serialize(KIROCore::Archive& aArchive) override;

  int prg_size = 0;
  int chr_size = 0;
  int sram_we_a = 0;
  int sram_we_b = 0;
  int graphic_mode = 0;
  int nametable_mode = 0;
  std::array<int, 4> nametable_type{};
  int fill_chr = 0;
  int fill_pal = 0;
  int chr_mode = 0;
  int split_control = 0;
  int split_scroll = 0;
  int irq_line = 0;
  int split_page = 0;
  int mult_a = 0;
  int mult_b = 0;
  int irq_status = 0;
  int irq_enable = 0;
};

}  // namespace NesCore
