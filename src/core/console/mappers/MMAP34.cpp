/*
 * Uses the whole byte written from 0x8000 up as the bank number.
 */
#include "core/console/mappers/MMAP34.h"

namespace NesCore {

void MMAP34::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  load32kRomBank(value, 0x8000);
}

}  // namespace NesCore
