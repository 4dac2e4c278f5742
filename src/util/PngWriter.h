#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/base/Bytes.h"

namespace KIROCore {

// Writes 8-bit RGB or RGBA pictures as PNG files through libpng.
class PngWriter {
 public:
  // rows of width*channels bytes, channels 3 (RGB) or 4 (RGBA), as the bytes of a
  // non-interlaced 8-bit PNG; nothing for a bad size or channel count.
  static std::optional<Bytes> Encode(int aWidth, int aHeight, int aChannels, const uint8_t* aPixels);
  // The same written to a file through a temporary file and a rename (an old file stays
  // whole when the write fails); false when the file cannot be written.
  static bool Write(const std::string& aPath, int aWidth, int aHeight, int aChannels, const uint8_t* aPixels);
  // A console frame (values with red in bits 8-15, green 16-23, blue 24-31) as RGB.
  static bool WriteFrame(const std::string& aPath, const uint32_t* aFrame, int aWidth = 256, int aHeight = 240);
};

}  // namespace KIROCore
