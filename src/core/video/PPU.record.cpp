#include "core/video/PPU.h"

// The snapshot record of the PPU (written separately).
namespace NesCore {
KIROCore::Bytes PPU::ToBytes() { return {}; }
bool PPU::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
