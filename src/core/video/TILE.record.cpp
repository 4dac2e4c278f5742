#include "core/video/TILE.h"

// The snapshot record of the TILE (written separately).
namespace NesCore {
KIROCore::Bytes TILE::ToBytes() { return {}; }
bool TILE::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
