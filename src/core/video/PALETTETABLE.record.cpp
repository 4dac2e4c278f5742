#include <exception>

#include "core/video/PALETTETABLE.h"
#include "snapshot/StreamUtils.h"
#include "util/MyLog.h"

// The palette table's snapshot record: the colours in force, the eight emphasis tables and
// the emphasis selected.
namespace NesCore {

using KIROCore::StreamUtils;

KIROCore::Bytes PALETTETABLE::ToBytes() {
  KIROCore::BinaryWriter w;
  try {
    StreamUtils::Write(w, curTable);
    StreamUtils::Write(w, emphTable);
    StreamUtils::Write(w, currentEmph);
    KIROCore::Bytes out = w.Take();
    StreamUtils::Close(&w);
    return out;
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    StreamUtils::Close(&w);
    return {};
  }
}

bool PALETTETABLE::FromBytes(const KIROCore::Bytes& aData) {
  if (aData.empty()) return false;
  KIROCore::BinaryReader r(aData);
  bool ok = true;
  try {
    StreamUtils::Read(r, curTable);
    StreamUtils::Read(r, emphTable);
    StreamUtils::Read(r, currentEmph);
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    ok = false;
  }
  StreamUtils::Close(&r);
  return ok;
}

}  // namespace NesCore
