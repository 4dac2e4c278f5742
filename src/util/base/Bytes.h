#pragma once
#include <cstdint>
#include <vector>

namespace KIROCore {
// A byte array as the snapshot and file helpers pass it around.
// An empty array stands for "no data" where a record may be null.
using Bytes = std::vector<uint8_t>;
}  // namespace KIROCore
