/*
 * Encodes byte arrays and strings for snapshot streams, and closes streams without letting an
 * exception out. Byte arrays carry a fixed four-byte count and strings a variable-length one, so
 * fields must be read back with the matching call and in the order written. The Close overloads
 * accept null and share closeQuietly, which lets SnapshotRecord call them while it is already
 * handling an error.
 */
#include "snapshot/StreamUtils.h"

#include <fstream>
#include <istream>
#include <ostream>

#include "util/base/MyLog.h"

namespace KIROCore {

namespace {
// The longest sbyte array a count may ask for (no snapshot carries one this large).
constexpr int32_t MAX_SBYTE_ARRAY = 64 << 20;

// Runs a closing step, logging whatever it throws.
template <class F>
void closeQuietly(F&& aClose) {
  try {
    aClose();
  } catch (const std::exception& e) {
    MyLog::logException(e);
  } catch (...) {
    MyLog::error("KIRO: unknown error while closing a stream");
  }
}
}  // namespace

void StreamUtils::Write(BinaryWriter& aStream, const Bytes& aData) {
  aStream.WriteInt(checkedCount(aData.size(), 1));
  aStream.WriteBytes(aData);
}

Bytes StreamUtils::ReadByteArray(BinaryReader& aStream) {
  const int32_t n = aStream.ReadInt();
  // A zero or negative count reads as an empty array and consumes only the count. A count larger
  // than the remaining data gives a shorter array, not an exception.
  if (n <= 0) return {};
  return aStream.ReadBytes(static_cast<size_t>(n));
}

void StreamUtils::Write(BinaryWriter& aStream, const std::vector<int8_t>& aData) {
  aStream.WriteInt(checkedCount(aData.size(), 1));
}

std::vector<int8_t> StreamUtils::ReadSByteArray(BinaryReader& aStream) {
  const int32_t n = aStream.ReadInt();
  if (n < 0 || n > MAX_SBYTE_ARRAY) throw std::runtime_error("KIRO: wrong size array - sbyte!");
  return std::vector<int8_t>(static_cast<size_t>(n), 0);
}

void StreamUtils::Write(BinaryWriter& aStream, const std::string& aData) {
  // BinaryWriter keeps the length in 32 bits, so a larger size would be cut; within this limit the
  // length prefix takes at most five bytes, as many as ReadString accepts.
  if (aData.size() > static_cast<size_t>(INT32_MAX)) throw std::runtime_error("KIRO: string too long to write!");
  aStream.WriteString(aData);
}

void StreamUtils::Write(BinaryWriter& aStream, const char* aData) {
  if (!aData) throw std::runtime_error("KIRO: cannot write a null string!");
  // The explicit std::string selects the overload above; passing aData itself would call this one
  // again without end.
  Write(aStream, std::string(aData));
}

std::string StreamUtils::ReadString(BinaryReader& aStream) { return aStream.ReadString(); }

void StreamUtils::Close(std::istream* aStream) {
  if (!aStream) return;
  closeQuietly([aStream] {
    // The base stream has no close(), and fstream does not derive from ifstream, so each file type
    // needs its own cast. Other input streams are left as they are.
    if (auto* f = dynamic_cast<std::ifstream*>(aStream))
      f->close();
    else if (auto* fs = dynamic_cast<std::fstream*>(aStream))
      fs->close();
  });
}

void StreamUtils::Close(std::ostream* aStream) {
  if (!aStream) return;
  // A stream that is not a file has nothing to close, so its pending output is flushed instead.
  closeQuietly([aStream] {
    if (auto* f = dynamic_cast<std::ofstream*>(aStream))
      f->close();
    else if (auto* fs = dynamic_cast<std::fstream*>(aStream))
      fs->close();
    else
      aStream->flush();
  });
}

void StreamUtils::Close(BinaryWriter* aStream) {
  if (!aStream) return;
  // This discards the buffered bytes, so they must be taken first, as SnapshotRecord::Make does.
  closeQuietly([aStream] { aStream->Close(); });
}

void StreamUtils::Close(BinaryReader* aStream) {
  if (!aStream) return;
  closeQuietly([aStream] { aStream->Close(); });
}

}  // namespace KIROCore
