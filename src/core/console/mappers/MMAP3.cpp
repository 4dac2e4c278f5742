/*
 * Doubles the written value because character banks are 4 KB: 3 selects bank 6.
 */
#include "core/console/mappers/MMAP3.h"

namespace NesCore {

void MMAP3::write(int address, int value) {
  if (address < 0x8000) {
    MMAP::write(address, value);
    return;
  }
  load8kVromBank(value * 2, 0x0000);
}

}  // namespace NesCore
