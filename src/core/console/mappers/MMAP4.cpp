#include "core/console/mappers/MMAP4.h"

#include <stdexcept>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "util/base/MyLog.h"

namespace NesCore {

void MMAP4::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  // The board sees A15-A13 and A0 only: each register has its mirrors through its 8 KB.
  switch (address & 0xE001) {
    case 0x8000: {
      command = value & 7;
      const int s = (value >> 6) & 1;
      if (s != prgAddressSelect) prgAddressChanged = true;
      prgAddressSelect = s;
      chrAddressSelect = (value >> 7) & 1;
      break;
    }
    case 0x8001: executeCommand(command, value); break;
    case 0xA000: nes->ppu->setMirroring((value & 1) ? ROM::HORIZONTAL_MIRRORING : ROM::VERTICAL_MIRRORING); break;
    case 0xA001: KIROCore::MyLog::error("not implemented 4"); break;
    case 0xC000: irqLatchValue = value; break;
    // The counter reloads at the next clock.
    case 0xC001: irqCounter = 0; break;
    case 0xE000:
      irqEnable = 0;
      pageNumber &= ~IRQ_HELD;  // acknowledged: the interrupt line is released
      break;
    case 0xE001: irqEnable = 1; break;
    default: break;
  }
}

void MMAP4::fixSecondLastBank() {
  load8kRomBank(2 * nes->rom->romCount - 2, prgAddressSelect == 1 ? 0x8000 : 0xC000);
  prgAddressChanged = false;
}

void MMAP4::executeCommand(int cmd, int arg) {
  const bool high = chrAddressSelect != 0;
  switch (cmd) {
    case CMD_SEL_2_1K_VROM_0000:
      load1kVromBank(arg, high ? 0x1000 : 0x0000);
      load1kVromBank(arg + 1, high ? 0x1400 : 0x0400);
      break;
    case CMD_SEL_2_1K_VROM_0800:
      load1kVromBank(arg, high ? 0x1800 : 0x0800);
      load1kVromBank(arg + 1, high ? 0x1C00 : 0x0C00);
      break;
    case CMD_SEL_1K_VROM_1000: load1kVromBank(arg, high ? 0x0000 : 0x1000); break;
    case CMD_SEL_1K_VROM_1400: load1kVromBank(arg, high ? 0x0400 : 0x1400); break;
    case CMD_SEL_1K_VROM_1800: load1kVromBank(arg, high ? 0x0800 : 0x1800); break;
    case CMD_SEL_1K_VROM_1C00: load1kVromBank(arg, high ? 0x0C00 : 0x1C00); break;
    case CMD_SEL_ROM_PAGE1:
      // A layout change made by the last 0x8000 write takes effect here.
      if (prgAddressChanged) fixSecondLastBank();
      load8kRomBank(arg, prgAddressSelect == 1 ? 0xC000 : 0x8000);
      break;
    case CMD_SEL_ROM_PAGE2:
      load8kRomBank(arg, 0xA000);
      if (prgAddressChanged) fixSecondLastBank();
      break;
    default: break;
  }
}

void MMAP4::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("MMC3: Invalid ROM! Unable to load.");
  const int last = 2 * rom->romCount - 1;
  load8kRomBank(last - 1, 0xC000);
  load8kRomBank(last, 0xE000);
  load8kRomBank(0, 0x8000);
  load8kRomBank(1, 0xA000);
  loadCHRROM();
  loadBatteryRam();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

// At each clock a zero counter takes the reload value, any other counts down; reaching zero
// with interrupts enabled holds the interrupt line. The counter runs while interrupts are
// disabled too.
void MMAP4::clockIrqCounter() {
  if (irqCounter == 0)
    irqCounter = irqLatchValue;
  else
    irqCounter--;
  if (irqCounter == 0 && irqEnable == 1) {
    pageNumber |= IRQ_HELD;
    nes->cpu->requestIrq(CPU::IRQ_NORMAL);
  }
}

// The counter is clocked by rises of A12. While the picture unit fetches (rendering on,
// pre-render and picture lines) its line-end clock stands for them; otherwise an address
// the processor puts on the bus ($2006, $2007) clocks it when A12 goes from 0 to 1.
void MMAP4::latchAccess(int address) {
  const bool high = (address & 0x1000) != 0;
  const bool wasHigh = (pageNumber & A12_HIGH) != 0;
  pageNumber = (pageNumber & ~A12_HIGH) | (high ? A12_HIGH : 0);
  if (!high || wasHigh) return;
  const PPU& ppu = *nes->ppu;
  const bool fetching = (ppu.f_bgVisibility == 1 || ppu.f_spVisibility == 1) && ppu.scanline >= 20 && ppu.scanline <= 260;
  if (!fetching) clockIrqCounter();
}

}  // namespace NesCore
