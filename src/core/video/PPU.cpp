#include "core/video/PPU.h"

// Placeholder bodies; the picture unit is filled in separately.
namespace NesCore {
PPU::PPU(NES* aOtherNes) : nes(aOtherNes) {}
void PPU::reset() { }
void PPU::setMirroring(int) { }
void PPU::defineMirrorRegion(int, int, int) { }
void PPU::updateControlReg1(int) { }
void PPU::updateControlReg2(int) { }
void PPU::setStatusFlag(int, bool) { }
int PPU::readStatusRegister() { return 0; }
void PPU::writeSRAMAddress(int) { }
int PPU::sramLoad() { return 0; }
void PPU::sramWrite(int) { }
void PPU::sramDMA(int) { }
void PPU::spriteRamWriteUpdate(int, int) { }
void PPU::scrollWrite(int) { }
void PPU::writeVRAMAddress(int) { }
int PPU::vramLoad() { return 0; }
void PPU::vramWrite(int) { }
int PPU::mirroredLoad(int) { return 0; }
void PPU::mirroredWrite(int, int) { }
void PPU::writeMem(int, int) { }
void PPU::regsToAddress() { }
void PPU::cntsToAddress() { }
void PPU::regsFromAddress() { }
void PPU::cntsFromAddress() { }
void PPU::patternWrite(int, int) { }
void PPU::nameTableWrite(int, int, int) { }
void PPU::attribTableWrite(int, int, int) { }
void PPU::updatePalettes() { }
void PPU::startFrame() { }
void PPU::endScanline() { }
void PPU::startVBlank(bool) { }
void PPU::triggerRendering() { }
void PPU::renderFramePartially(int, int) { }
void PPU::renderBgScanline(bool, int) { }
void PPU::renderSpritesPartially(int, int, int) { }
bool PPU::checkSprite0(int) { return false; }
void PPU::endFrame() { }
bool PPU::isPixelWhite(int, int) { return false; }
}  // namespace NesCore
