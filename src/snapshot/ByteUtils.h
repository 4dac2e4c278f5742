#pragma once
#include <cstddef>
#include <cstdint>

#include "util/base/Bytes.h"

namespace KIROCore {

class ByteUtils {
 public:
  // The little-endian int in the first four bytes; fewer than four bytes is an error.
  static int32_t ToInt(const Bytes& aData);
  static int32_t ToInt(const uint8_t* aData, size_t aLength);
};

}  // namespace KIROCore
