#include "core/console/CPU.h"

// Placeholder bodies; the processor is filled in separately.
namespace NesCore {
CPU::CPU(NES* aOtherNes) : nes(aOtherNes), mem(65536, 0) {}
void CPU::reset() {}
int CPU::emulate() { return 1; }
void CPU::requestIrq(int) {}
int CPU::load(int) { return 0; }
int CPU::load16bit(int) { return 0; }
void CPU::write(int, int) {}
void CPU::push(int) {}
int CPU::pull() { return 0; }
void CPU::doIrq(int) {}
void CPU::doNonMaskableInterrupt(int) {}
void CPU::doResetInterrupt() {}
int CPU::getStatus() const { return 0; }
}  // namespace NesCore
