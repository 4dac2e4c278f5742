/*
 * One write from $8000 up switches both banks: 0x21 passes program 2, character 2.
 */
#include "core/console/mappers/MMAP66.h"

namespace NesCore {

void MMAP66::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  load32kRomBank((value >> 4) & 3, 0x8000);
  load8kVromBank((value & 3) * 2, 0x0000);
}

}  // namespace NesCore
