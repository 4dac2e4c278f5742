#include "core/console/CPU.h"

// The snapshot record of the CPU (written separately).
namespace NesCore {
KIROCore::Bytes CPU::ToBytes() { return {}; }
bool CPU::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
