#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "util/base/Bytes.h"

namespace Stage {

class Texture;

// Pictures to and from files: decoding recognises PNG, JPEG (the util decoder) and SVG
// (SDL2_image) by their content into RGBA textures; encoding writes 8-bit RGB or RGBA PNGs.
class ImageCodec {
 public:
  // Null when the data is no picture it can read (logged).
  static std::shared_ptr<Texture> Decode(const uint8_t* aData, size_t aSize);
  static std::shared_ptr<Texture> DecodeFile(const std::string& aPath);
  // An SVG drawn at a given size in pixels (0 keeps its own size for that side).
  static std::shared_ptr<Texture> DecodeSvgFile(const std::string& aPath, int aWidth, int aHeight);
  // The texture's pixels as PNG bytes, RGB (alpha dropped) or RGBA.
  static std::optional<KIROCore::Bytes> EncodePng(const Texture& aTexture, bool aKeepAlpha);
  // Written atomically (temporary file, flush, rename); false when it cannot be written.
  static bool SavePng(const Texture& aTexture, const std::string& aPath, bool aKeepAlpha);
};

}  // namespace Stage
