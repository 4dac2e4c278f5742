#pragma once
#include <exception>
#include <utility>

#include "snapshot/Archive.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"
#include "snapshot/StreamUtils.h"
#include "util/base/Bytes.h"
#include "util/base/MyLog.h"

namespace KIROCore {

// The common frame of a component's ToBytes/FromBytes: a fresh stream, errors caught and
// logged, the stream closed whatever happens.
class SnapshotRecord {
 public:
  // The record of aPart.Serialize(Archive&), or empty (no record) when writing it threw.
  template <class T>
  static Bytes Write(T& aPart) {
    return Make([&aPart](BinaryWriter& w) {
      Archive a(w);
      aPart.Serialize(a);
    });
  }
  // Reads a record through aPart.Serialize(Archive&); false as Apply reports it.
  template <class T>
  static bool Read(const Bytes& aData, T& aPart) {
    return Apply(aData, [&aPart](BinaryReader& r) {
      Archive a(r);
      aPart.Serialize(a);
    });
  }

  // The bytes aWrite(writer) produced, or empty (no record) when it threw.
  template <class F>
  static Bytes Make(F&& aWrite) {
    BinaryWriter w;
    try {
      std::forward<F>(aWrite)(w);
      Bytes out = w.Take();
      StreamUtils::Close(&w);
      return out;
    } catch (const std::exception& e) {
      MyLog::logException(e);
      StreamUtils::Close(&w);
      return {};
    }
  }

  // False for a missing record (nothing read) or when aRead(reader) threw; what was read
  // before the error stays applied.
  template <class F>
  static bool Apply(const Bytes& aData, F&& aRead) {
    if (aData.empty()) return false;
    BinaryReader r(aData);
    bool ok = true;
    try {
      std::forward<F>(aRead)(r);
    } catch (const std::exception& e) {
      MyLog::logException(e);
      ok = false;
    }
    StreamUtils::Close(&r);
    return ok;
  }
};

}  // namespace KIROCore
