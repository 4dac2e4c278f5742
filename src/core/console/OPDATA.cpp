#include "core/console/OPDATA.h"

// Placeholder body; the table is filled in separately.
namespace NesCore {
OPDATA::OPDATA() { opdata.fill(255); }
void OPDATA::setOp(int inst, int op, int addr, int size, int cycles) {
  opdata[op] = (inst & 0xFF) | ((addr & 0xFF) << 8) | ((size & 0xFF) << 16) | (cycles << 24);
}
}  // namespace NesCore
