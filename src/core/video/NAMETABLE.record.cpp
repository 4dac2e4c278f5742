#include "core/video/NAMETABLE.h"

// The snapshot record of the NAMETABLE (written separately).
namespace NesCore {
KIROCore::Bytes NAMETABLE::ToBytes() { return {}; }
bool NAMETABLE::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
