#include "core/video/PALETTETABLE.h"

// Placeholder bodies; filled in with the picture unit.
namespace NesCore {
PALETTETABLE::PALETTETABLE() {}
void PALETTETABLE::loadNTSCPalette() {}
void PALETTETABLE::makeTables() {}
void PALETTETABLE::setEmphasis(int) {}
}  // namespace NesCore
