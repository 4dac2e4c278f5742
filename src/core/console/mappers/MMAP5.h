#pragma once
#include <array>

#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 5 (MMC5), the parts games use: program banks in four modes, expansion RAM at
// $5C00-$5FFF, work RAM at $6000-$7FFF, the name-table page of each quarter, the scanline
// interrupt and the multiplier. Character banks, the split and the sound are logged as
// missing.
//
// The bank registers $5113-$5117 keep their last values in the processor memory cells of
// their addresses, and expansion and work RAM live in the cells of theirs, so that all of
// them travel with the processor's snapshot record.
class MMAP5 : public MMAP {
 public:
  using MMAP::MMAP;

  void write(int address, int value) override;
  int load(int address) override;
  void loadROM() override;
  void clockIrqCounter() override;
  bool irqLine() const override { return (irq_status & IRQ_PENDING) != 0 && (irq_enable & 0x80) != 0; }
  void Serialize(KIROCore::Archive& aArchive) override;

  // irq_status bits: the scanline interrupt is pending; the picture unit is inside a frame.
  static constexpr int IRQ_PENDING = 0x80;
  static constexpr int IN_FRAME = 0x40;

  int prg_size = 0;      // $5100: program bank mode 0-3
  int chr_size = 0;      // $5101
  int sram_we_a = 0;     // $5102: work RAM writable when it is 2 ...
  int sram_we_b = 0;     // $5103: ... and this is 1
  int graphic_mode = 0;  // $5104: expansion RAM mode 0-3
  int nametable_mode = 0;
  std::array<int, 4> nametable_type{};
  int fill_chr = 0;
  int fill_pal = 0;
  int chr_mode = 0;
  int split_control = 0;
  int split_scroll = 0;
  int irq_line = 0;  // $5203: the picture line at whose start the interrupt comes
  int split_page = 0;
  int mult_a = 0;
  int mult_b = 0;
  int irq_status = 0;  // IRQ_PENDING | IN_FRAME
  int irq_enable = 0;  // $5204: bit 7 enables the scanline interrupt

 private:
  // Maps the program banks of $5114-$5117 by the mode of $5100.
  void mapProgram();
  // Takes the name-table layout of $5105 when the picture unit has it.
  void mapNameTables();
};

}  // namespace NesCore
