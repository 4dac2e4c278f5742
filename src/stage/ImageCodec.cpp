/*
 * Turns picture bytes into RGBA textures and textures back into PNG bytes. Decode goes by the
 * content: PNG and JPEG take the util decoder and fromImage, the rest SDL2_image and fromSurface.
 * DecodeFile loads a file and hands its bytes to Decode, while DecodeSvgFile calls SDL2_image
 * itself in order to pass a size. A failed decoding comes back as a null texture.
 */
#include "stage/ImageCodec.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "stage/Texture.h"
#include "util/base/MyLog.h"
#include "util/ImageCodec.h"
#include "util/PngWriter.h"
#include "util/SaveUtils.h"

namespace Stage {

namespace {

void initOnce() {
  static bool done = false;
  if (!done) {
    IMG_Init(0);  // SVG needs no extra loader
    done = true;
  }
}

std::shared_ptr<Texture> fromImage(const KIROCore::ImageCodec::Image& aImage) {
  auto tex = std::make_shared<Texture>(aImage.width, aImage.height, PixelLayout::RGBA);
  std::copy(aImage.rgba.begin(), aImage.rgba.end(), tex->Pixels());
  tex->Apply();
  return tex;
}

// Takes over aSurface and frees it on success and failure alike, so callers must not touch it
// afterwards.
std::shared_ptr<Texture> fromSurface(SDL_Surface* aSurface) {
  if (!aSurface) return nullptr;
  // RGBA32 means the bytes red, green, blue, alpha in memory order on any machine, which is the
  // order the texture is given.
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(aSurface, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(aSurface);
  if (!rgba) return nullptr;
  auto tex = std::make_shared<Texture>(rgba->w, rgba->h, PixelLayout::RGBA);
  SDL_LockSurface(rgba);
  // Copied row by row because the surface's rows may be padded to its pitch, while the texture's
  // are packed.
  for (int y = 0; y < rgba->h; y++)
    std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + y * rgba->pitch, rgba->w * 4, tex->Pixels() + y * rgba->w * 4);
  SDL_UnlockSurface(rgba);
  SDL_FreeSurface(rgba);
  tex->Apply();
  return tex;
}

}  // namespace

std::shared_ptr<Texture> ImageCodec::Decode(const uint8_t* aData, size_t aSize) {
  if (!aData || aSize == 0) return nullptr;
  // PNG and JPEG go through the one hardened decoder (size limits, damaged files); SDL2_image
  // reads only what else it knows (SVG).
  KIROCore::Bytes bytes(aData, aData + aSize);
  if (KIROCore::ImageCodec::Detect(bytes) != KIROCore::ImageCodec::Format::Unknown) {
    const auto image = KIROCore::ImageCodec::Decode(bytes);
    // A PNG or JPEG that fails here is not tried again with SDL2_image.
    if (!image) {
      KIROCore::MyLog::error("picture not readable: damaged or too large");
      return nullptr;
    }
    return fromImage(*image);
  }
  initOnce();
  SDL_RWops* rw = SDL_RWFromConstMem(aData, static_cast<int>(aSize));
  // The 1 makes SDL2_image close rw, on failure too.
  SDL_Surface* s = rw ? IMG_Load_RW(rw, 1) : nullptr;
  if (!s) {
    KIROCore::MyLog::error(std::string("picture not readable: ") + IMG_GetError());
    return nullptr;
  }
  return fromSurface(s);
}

std::shared_ptr<Texture> ImageCodec::DecodeFile(const std::string& aPath) {
  auto data = KIROCore::SaveUtils::LoadFile(aPath);
  if (!data) {
    KIROCore::MyLog::error("picture missing: " + aPath);
    return nullptr;
  }
  return Decode(data->data(), data->size());
}

std::shared_ptr<Texture> ImageCodec::DecodeSvgFile(const std::string& aPath, int aWidth, int aHeight) {
  initOnce();
  SDL_RWops* rw = SDL_RWFromFile(aPath.c_str(), "rb");
  if (!rw) {
    KIROCore::MyLog::error("picture missing: " + aPath);
    return nullptr;
  }
  SDL_Surface* s = IMG_LoadSizedSVG_RW(rw, aWidth, aHeight);
  // This loader leaves the stream open, unlike IMG_Load_RW above, so it is closed here before the
  // result is checked.
  SDL_RWclose(rw);
  if (!s) {
    KIROCore::MyLog::error("picture not readable: " + aPath + ": " + IMG_GetError());
    return nullptr;
  }
  return fromSurface(s);
}

std::optional<KIROCore::Bytes> ImageCodec::EncodePng(const Texture& aTexture, bool aKeepAlpha) {
  std::vector<uint8_t> rgba = aTexture.ToRGBA();
  if (aKeepAlpha) return KIROCore::PngWriter::Encode(aTexture.Width(), aTexture.Height(), 4, rgba.data());
  std::vector<uint8_t> rgb(static_cast<size_t>(aTexture.Width()) * aTexture.Height() * 3);
  // Pixel 2 is read from bytes 8 to 10 and written to bytes 6 to 8. The colours are copied as they
  // are, not blended with the alpha that is dropped.
  for (size_t i = 0, j = 0; i < rgba.size(); i += 4, j += 3) {
    rgb[j] = rgba[i];
    rgb[j + 1] = rgba[i + 1];
    rgb[j + 2] = rgba[i + 2];
  }
  return KIROCore::PngWriter::Encode(aTexture.Width(), aTexture.Height(), 3, rgb.data());
}

bool ImageCodec::SavePng(const Texture& aTexture, const std::string& aPath, bool aKeepAlpha) {
  auto data = EncodePng(aTexture, aKeepAlpha);
  // When encoding fails nothing is written, and a file already at aPath stays.
  return data && KIROCore::SaveUtils::SaveFile(*data, aPath, true);
}

}  // namespace Stage
