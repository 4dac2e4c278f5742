#include <exception>

#include "core/video/NAMETABLE.h"
#include "snapshot/StreamUtils.h"
#include "util/MyLog.h"

// A name table's snapshot record: size, name, tile indices and expanded attributes.
namespace NesCore {

using KIROCore::StreamUtils;

KIROCore::Bytes NAMETABLE::ToBytes() {
  KIROCore::BinaryWriter w;
  try {
    StreamUtils::Write(w, width);
    StreamUtils::Write(w, height);
    StreamUtils::Write(w, name);
    StreamUtils::Write(w, tile);
    StreamUtils::Write(w, attrib);
    KIROCore::Bytes out = w.Take();
    StreamUtils::Close(&w);
    return out;
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    StreamUtils::Close(&w);
    return {};
  }
}

bool NAMETABLE::FromBytes(const KIROCore::Bytes& aData) {
  if (aData.empty()) return false;
  KIROCore::BinaryReader r(aData);
  bool ok = true;
  try {
    StreamUtils::Read(r, width);
    StreamUtils::Read(r, height);
    name = StreamUtils::ReadString(r);
    StreamUtils::Read(r, tile);
    StreamUtils::Read(r, attrib);
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    ok = false;
  }
  StreamUtils::Close(&r);
  return ok;
}

}  // namespace NesCore
