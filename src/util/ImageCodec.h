#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "util/base/Bytes.h"

namespace KIROCore {

// Pictures for code without a window: PNG and JPEG decoding by content into RGBA, and JPEG
// encoding. Hostile input never crashes: a damaged or oversized picture decodes to nothing.
class ImageCodec {
 public:
  // 8-bit RGBA pixels, rows of width * 4 bytes, row 0 at the top.
  struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
  };

  // Pictures with more pixels than this are refused before any pixel memory is allocated.
  static constexpr int64_t MAX_PIXELS = 50ll << 20;  // a 48-megapixel photo fits

  enum class Format { Unknown, Png, Jpeg };
  // By the first bytes, not by the name.
  static Format Detect(const Bytes& aData);

  // The picture, or nothing when it is neither PNG nor JPEG, is damaged, or is larger than
  // MAX_PIXELS. With aMaxSide > 0 the picture is scaled down (aspect kept) so that neither side
  // exceeds it; JPEG pictures are then decoded at a reduced size directly, which keeps
  // thumbnails of big photos cheap.
  static std::optional<Image> Decode(const Bytes& aData, int aMaxSide = 0);

  // Baseline JPEG of RGBA pixels (alpha ignored); quality 1-100. Throws std::runtime_error
  // when the picture cannot be encoded.
  static Bytes EncodeJpeg(const Image& aImage, int aQuality = 85);

  // A console frame (values with red in bits 8-15, green 16-23, blue 24-31) as RGBA.
  static Image FromFrame(const uint32_t* aFrame, int aWidth = 256, int aHeight = 240);

 private:
  static std::optional<Image> decodePng(const Bytes& aData);
  static std::optional<Image> decodeJpeg(const Bytes& aData, int aMaxSide);
  static Image shrink(const Image& aImage, int aMaxSide);
};

}  // namespace KIROCore
