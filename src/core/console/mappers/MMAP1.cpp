/*
 * Collects single bits from writes at 0x8000 and above until five form a register value, then
 * switches banks or mirroring with it. The count of bits received carries over between writes, and
 * the mode bits set through register 0 decide how later writes to the other registers are read.
 */
#include "core/console/mappers/MMAP1.h"

#include <stdexcept>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"

namespace NesCore {

// The two program modes start at 1, meaning a 16 KB bank switched at 0x8000, which matches the
// layout loadROM sets up.
void MMAP1::reset() {
  MMAP::reset();
  regBuffer = 0;
  regBufferCounter = 0;
  mirroring = 0;
  oneScreenMirroring = 0;
  prgSwitchingArea = 1;
  prgSwitchingSize = 1;
  vromSwitchingSize = 0;
  romSelectionReg0 = 0;
  romSelectionReg1 = 0;
  romBankSelect = 0;
}

int MMAP1::getRegNumber(int address) {
  if (address < 0xA000) return 0;
  if (address < 0xC000) return 1;
  if (address < 0xE000) return 2;
  return 3;
}

void MMAP1::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  if (value & 0x80) {
    // Reset of the serial port; on the control register it also restores 16 KB switching at 0x8000.
    regBuffer = 0;
    regBufferCounter = 0;
    if (address < 0xA000) {
      prgSwitchingArea = 1;
      prgSwitchingSize = 1;
    }
    return;
  }
  // Bits arrive lowest first, and n is the position of this one. Writing 0, 1, 1, 0, 0 builds 6:
  // mirroring 2, switching area 1, program size bit 0.
  const int n = regBufferCounter;
  regBuffer = (regBuffer & (0xFF & ~(1 << n))) | ((value & 1) << n);
  regBufferCounter = n + 1;
  if (n == 4) {
    // Only the fifth write's address picks the register; the addresses of the first four have no
    // effect.
    setReg(getRegNumber(address), regBuffer);
    regBuffer = 0;
    regBufferCounter = 0;
  }
}

void MMAP1::setReg(int reg, int value) {
  const ROM& rom = *nes->rom;
  const int bank = value & 0xF;
  const int hi = (value >> 4) & 1;
  switch (reg) {
    case 0:
      if ((value & 3) != mirroring) {
        mirroring = value & 3;
        if ((mirroring & 2) == 0)
          nes->ppu->setMirroring(ROM::SINGLESCREEN_MIRRORING);
        else if (mirroring == 2)
          nes->ppu->setMirroring(ROM::VERTICAL_MIRRORING);
        else
          nes->ppu->setMirroring(ROM::HORIZONTAL_MIRRORING);
      }
      prgSwitchingArea = (value >> 2) & 1;
      prgSwitchingSize = (value >> 3) & 1;
      vromSwitchingSize = (value >> 4) & 1;
      break;
    case 1:
      romSelectionReg0 = hi;
      if (rom.vromCount > 0) {
        // Bit 4 selects the upper half of the character banks: with 32 banks, value 0x12 gives 2 +
        // 16 = 18.
        const int b = bank + (hi ? rom.vromCount / 2 : 0);
        if (vromSwitchingSize == 1)
          loadVromBank(b, 0x0000);
        else
          load8kVromBank(b, 0x0000);
      }
      break;
    case 2:
      // Stored even in 8 KB mode, where register 1 alone loads both character halves.
      romSelectionReg1 = hi;
      if (rom.vromCount > 0 && vromSwitchingSize == 1) loadVromBank(bank + (hi ? rom.vromCount / 2 : 0), 0x1000);
      break;
    case 3: {
      // Large cartridges pick the 256 KB half (or quarter) through the character registers' bit 4.
      int base = 0;
      if (rom.romCount >= 32) {
        if (vromSwitchingSize == 1)
          base = (romSelectionReg0 | romSelectionReg1 << 1) << 3;
        else if (romSelectionReg0 == 1)
          base = 16;
      } else if (rom.romCount >= 16) {
        if (romSelectionReg0 == 1) base = 8;
      }
      if (prgSwitchingSize == 1)
        loadRomBank(bank + 2 * base, prgSwitchingArea == 1 ? 0x8000 : 0xC000);
      else
        load32kRomBank(bank + base, 0x8000);
      break;
    }
    default: break;
  }
}

void MMAP1::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("MMC1: Invalid ROM! Unable to load.");
  loadRomBank(0, 0x8000);
  // The last bank holds the 6502 reset vector at 0xFFFC, so it is mapped before the reset is
  // requested.
  loadRomBank(rom->romCount - 1, 0xC000);
  loadCHRROM();
  loadBatteryRam();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

}  // namespace NesCore
