/*
 * Splits one written byte into a program and a character bank number, each doubled because its
 * bank spans two loaded ones.
 */
#include "core/console/mappers/MMAP11.h"

#include "core/console/NES.h"
#include "core/console/ROM.h"

namespace NesCore {

void MMAP11::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  const ROM& rom = *nes->rom;
  // Value 0x21 asks for program banks 2 and 3, character banks 4 and 5.
  const int p = (value & 0xF) * 2;
  loadRomBank(prgBankIndex(p), 0x8000);
  loadRomBank(prgBankIndex(p + 1), 0xC000);
  if (rom.vromCount > 0) {
    const int c = chrBankIndex((value >> 4) * 2);
    loadVromBank(c, 0x0000);
    loadVromBank(c + 1, 0x1000);
  }
}

}  // namespace NesCore
