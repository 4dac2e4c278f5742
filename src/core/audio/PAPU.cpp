#include "core/audio/PAPU.h"

// Placeholder bodies; the sound unit is filled in separately.
namespace NesCore {
PAPU::PAPU(NES* aNes) : nes(aNes) {}
void PAPU::reset() {}
void PAPU::writeReg(int, int) {}
int PAPU::readReg(int) { return 0; }
void PAPU::clockFrameCounter(int) {}
}  // namespace NesCore
