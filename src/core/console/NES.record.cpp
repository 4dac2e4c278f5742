#include "core/console/NES.h"

// The machine snapshot (written separately).
namespace NesCore {
KIROCore::Bytes NES::ToBytes() { return {}; }
bool NES::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
