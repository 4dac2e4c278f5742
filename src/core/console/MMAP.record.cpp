#include <exception>

#include "core/console/MMAP.h"
#include "snapshot/StreamUtils.h"
#include "util/MyLog.h"

// The memory map's snapshot record: whatever the mapper's Save hook writes (nothing for
// mappers without state of their own).
namespace NesCore {

using KIROCore::StreamUtils;

KIROCore::Bytes MMAP::ToBytes() {
  KIROCore::BinaryWriter w;
  try {
    Save(w);
    KIROCore::Bytes out = w.Take();
    StreamUtils::Close(&w);
    return out;
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    StreamUtils::Close(&w);
    return {};
  }
}

bool MMAP::FromBytes(const KIROCore::Bytes& aData) {
  if (aData.empty()) return false;
  KIROCore::BinaryReader r(aData);
  bool ok = true;
  try {
    Load(r);
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    ok = false;
  }
  StreamUtils::Close(&r);
  return ok;
}

void MMAP::Save(KIROCore::BinaryWriter&) {}
void MMAP::Load(KIROCore::BinaryReader&) {}

}  // namespace NesCore
