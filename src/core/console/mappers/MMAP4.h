#pragma once
#include "core/console/MMAP.h"

namespace NesCore {

// Mapper 4 (MMC3): 8 KB program and 1/2 KB character banks through a command register,
// mirroring control and a scanline counter that raises interrupts.
class MMAP4 : public MMAP {
 public:
  static constexpr int CMD_SEL_2_1K_VROM_0000 = 0;
  static constexpr int CMD_SEL_2_1K_VROM_0800 = 1;
  static constexpr int CMD_SEL_1K_VROM_1000 = 2;
  static constexpr int CMD_SEL_1K_VROM_1400 = 3;
  static constexpr int CMD_SEL_1K_VROM_1800 = 4;
  static constexpr int CMD_SEL_1K_VROM_1C00 = 5;
  static constexpr int CMD_SEL_ROM_PAGE1 = 6;
  static constexpr int CMD_SEL_ROM_PAGE2 = 7;

  using MMAP::MMAP;

  void write(int address, int value) override;
  void loadROM() override;
  void clockIrqCounter() override;
  void latchAccess(int address) override;
  bool irqLine() const override { return (pageNumber & IRQ_HELD) != 0; }
  void Serialize(KIROCore::Archive& aArchive) override;

  void executeCommand(int cmd, int arg);

  int command = 0;
  int prgAddressSelect = 0;
  int chrAddressSelect = 0;
  // Bit 0 (IRQ_HELD): the scanline counter holds the interrupt line, from the counter
  // reaching zero with interrupts enabled to a $E000 write. Bit 1 (A12_HIGH): the level of
  // the picture address line A12 at the last address the processor put on the bus.
  static constexpr int IRQ_HELD = 1;
  static constexpr int A12_HIGH = 2;
  int pageNumber = 0;
  int irqCounter = 0;
  int irqLatchValue = 0;
  int irqEnable = 0;
  bool prgAddressChanged = false;

 private:
  // Puts the second-to-last 8 KB bank into the fixed slot chosen by prgAddressSelect.
  void fixSecondLastBank();
};

}  // namespace NesCore
