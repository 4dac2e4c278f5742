#include "core/console/MMAP.h"

// Placeholder bodies; the memory map is filled in separately.
namespace NesCore {
void MMAP::reset() {}
void MMAP::write(int, int) {}
void MMAP::writelow(int, int) {}
int MMAP::load(int) { return 0; }
int MMAP::regLoad(int) { return 0; }
void MMAP::regWrite(int, int) {}
int MMAP::joy1Read() { return 0; }
int MMAP::joy2Read() { return 0; }
void MMAP::loadROM() {}
void MMAP::loadPRGROM() {}
void MMAP::loadCHRROM() {}
void MMAP::loadBatteryRam() {}
void MMAP::loadRomBank(int, int) {}
void MMAP::loadVromBank(int, int) {}
void MMAP::load32kRomBank(int, int) {}
void MMAP::load8kVromBank(int, int) {}
void MMAP::load1kVromBank(int, int) {}
void MMAP::load2kVromBank(int, int) {}
void MMAP::load8kRomBank(int, int) {}
void MMAP::clockIrqCounter() {}
void MMAP::latchAccess(int) {}
}  // namespace NesCore
