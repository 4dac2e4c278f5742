#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace KIROCore {

// Writes 8-bit RGB or RGBA pictures as PNG files through libpng.
class PngWriter {
 public:
  // rows of width*channels bytes, channels 3 (RGB) or 4 (RGBA); false when the file cannot be written.
  static bool Write(const std::string& aPath, int aWidth, int aHeight, int aChannels, const uint8_t* aPixels);
  // A console frame (values with red in bits 8-15, green 16-23, blue 24-31) as RGB.
  static bool WriteFrame(const std::string& aPath, const uint32_t* aFrame, int aWidth = 256, int aHeight = 240);
};

}  // namespace KIROCore
