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
  switch (address) {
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
    case 0xC000: irqCounter = value; break;
    case 0xC001: irqLatchValue = value; break;
    case 0xE000: irqEnable = 0; break;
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

void MMAP4::clockIrqCounter() {
  if (irqEnable != 1) return;
  irqCounter--;
  if (irqCounter < 0) {
    nes->cpu->requestIrq(CPU::IRQ_NORMAL);
    irqCounter = irqLatchValue;
  }
}

}  // namespace NesCore
