#include "core/audio/PAPU.h"

// The snapshot record of the PAPU (written separately).
namespace NesCore {
KIROCore::Bytes PAPU::ToBytes() { return {}; }
bool PAPU::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
