#include <exception>

#include "core/video/TILE.h"
#include "snapshot/StreamUtils.h"
#include "util/MyLog.h"

// A tile's snapshot record: its identifier and whether it still holds its decoded pattern;
// a changed tile also carries its pixels and row flags.
namespace NesCore {

using KIROCore::StreamUtils;

KIROCore::Bytes TILE::ToBytes() {
  KIROCore::BinaryWriter w;
  try {
    StreamUtils::Write(w, Id);
    StreamUtils::Write(w, isOriginal);
    if (!isOriginal) {
      StreamUtils::Write(w, pix);
      StreamUtils::Write(w, opaque);
    }
    KIROCore::Bytes out = w.Take();
    StreamUtils::Close(&w);
    return out;
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    StreamUtils::Close(&w);
    return {};
  }
}

bool TILE::FromBytes(const KIROCore::Bytes& aData) {
  if (aData.empty()) return false;
  KIROCore::BinaryReader r(aData);
  bool ok = true;
  try {
    StreamUtils::Read(r, Id);
    StreamUtils::Read(r, isOriginal);
    if (!isOriginal) {
      StreamUtils::Read(r, pix);
      StreamUtils::Read(r, opaque);
    }
  } catch (const std::exception& e) {
    KIROCore::MyLog::logException(e);
    ok = false;
  }
  StreamUtils::Close(&r);
  return ok;
}

}  // namespace NesCore
