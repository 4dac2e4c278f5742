#include "core/console/MMAP.h"

// The snapshot record of the MMAP (written separately).
namespace NesCore {
KIROCore::Bytes MMAP::ToBytes() { return {}; }
bool MMAP::FromBytes(const KIROCore::Bytes&) { return false; }
}  // namespace NesCore
namespace NesCore {
void MMAP::Save(KIROCore::BinaryWriter&) {}
void MMAP::Load(KIROCore::BinaryReader&) {}
}  // namespace NesCore
