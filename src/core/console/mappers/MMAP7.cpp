/*
 * Selects the program bank and the single name table with one write from $8000 up; loading ends by
 * requesting the reset interrupt.
 */
#include "core/console/mappers/MMAP7.h"

#include <stdexcept>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"

namespace NesCore {

void MMAP7::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  load32kRomBank(value & 7, 0x8000);
  // Repeats are cheap: setMirroring returns at once when the layout is unchanged.
  nes->ppu->setMirroring((value & 0x10) ? ROM::SINGLESCREEN_MIRRORING2 : ROM::SINGLESCREEN_MIRRORING);
}

void MMAP7::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("AOROM: Invalid ROM! Unable to load.");
  loadPRGROM();
  loadCHRROM();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

}  // namespace NesCore
