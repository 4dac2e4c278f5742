#include "core/video/PALETTETABLE.h"

// The snapshot record of the PALETTETABLE (written separately).
namespace NesCore {
KIROCore::Bytes PALETTETABLE::ToBytes() { return {}; }
bool PALETTETABLE::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
