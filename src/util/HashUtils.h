#pragma once
#include <string>

#include "util/base/Bytes.h"

namespace KIROCore {

class HashUtils {
 public:
  // The SHA-1 digest of the bytes as Base64 text (standard alphabet, padded).
  static std::string Hash(const Bytes& aData);
};

}  // namespace KIROCore
