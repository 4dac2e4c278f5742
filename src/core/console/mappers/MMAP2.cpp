/*
 * Maps the first and last program banks at load, then lets writes from 0x8000 up replace only the
 * lower one.
 */
#include "core/console/mappers/MMAP2.h"

#include <stdexcept>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"

namespace NesCore {

void MMAP2::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  loadRomBank(value, 0x8000);
}

void MMAP2::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("UNROM: Invalid ROM! Unable to load.");
  loadRomBank(0, 0x8000);
  // With 8 banks this fixes bank 7; the romCount test above keeps the index from going negative.
  loadRomBank(rom->romCount - 1, 0xC000);
  loadCHRROM();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

}  // namespace NesCore
