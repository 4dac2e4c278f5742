/*
 * Decodes a little-endian int from the start of a buffer, ignoring further bytes: 01 02 00 00
 * gives 513.
 */
#include "snapshot/ByteUtils.h"

#include <stdexcept>

namespace KIROCore {

int32_t ByteUtils::ToInt(const Bytes& aData) { return ToInt(aData.data(), aData.size()); }

int32_t ByteUtils::ToInt(const uint8_t* aData, size_t aLength) {
  if (!aData || aLength < 4) throw std::runtime_error("ByteUtils.ToInt: fewer than 4 bytes");
  // Widened to unsigned first, so shifting a high top byte cannot overflow a signed int.
  const uint32_t u = static_cast<uint32_t>(aData[0]) | static_cast<uint32_t>(aData[1]) << 8 |
                     static_cast<uint32_t>(aData[2]) << 16 | static_cast<uint32_t>(aData[3]) << 24;
  return static_cast<int32_t>(u);
}

}  // namespace KIROCore
