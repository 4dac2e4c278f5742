#pragma once
#include <optional>

#include "util/base/Bytes.h"

namespace KIROCore {

// Raw DEFLATE (no zlib or gzip wrapper) through zlib.
class CompressUtils {
 public:
  // The whole input as one finished raw DEFLATE stream; throws std::runtime_error on failure.
  static Bytes Compress(const Bytes& aData);
  // Nothing when the input is not a complete raw DEFLATE stream, or when it would
  // inflate past aMaxSize bytes (a guard against hostile input).
  static std::optional<Bytes> Decompress(const Bytes& aData, size_t aMaxSize = 64u << 20);
};

}  // namespace KIROCore
