/*
 * Keeps pixels in memory beside an SDL texture that is made on demand, and matches the two by
 * version numbers. LoadRaw, Resize and Apply raise _version; Upload copies the pixels when
 * _uploadedVersion differs from it. A change of renderer or format makes Upload release the SDL
 * texture and create another.
 */
#include "stage/Texture.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "stage/Painter.h"

namespace Stage {

// Sides below 1 become 1. Members initialise in declaration order, so _pixels is sized from the
// raised values.
Texture::Texture(int aWidth, int aHeight, PixelLayout aLayout)
    : _width(std::max(aWidth, 1)), _height(std::max(aHeight, 1)), _layout(aLayout),
      _pixels(static_cast<size_t>(_width) * _height * 4, 0) {}

Texture::~Texture() { Release(); }

std::shared_ptr<Texture> Texture::FromPixels(int aWidth, int aHeight, PixelLayout aLayout, const uint8_t* aPixels) {
  auto t = std::make_shared<Texture>(aWidth, aHeight, aLayout);
  // The length passed is the texture's own, so aPixels must hold width * height * 4 bytes.
  if (aPixels) t->LoadRaw(aPixels, t->ByteSize());
  return t;
}

void Texture::LoadRaw(const uint8_t* aData, size_t aSize) {
  if (aData) std::memcpy(_pixels.data(), aData, std::min(aSize, _pixels.size()));
  _version++;
}

void Texture::Resize(int aWidth, int aHeight) {
  _width = std::max(aWidth, 1);
  _height = std::max(aHeight, 1);
  _pixels.assign(static_cast<size_t>(_width) * _height * 4, 0);
  // The SDL texture still has the old size and cannot take the new pixels.
  Release();
  _version++;
}

std::vector<uint8_t> Texture::ToRGBA() const {
  if (_layout == PixelLayout::RGBA) return _pixels;
  std::vector<uint8_t> out(_pixels.size());
  // Moves alpha from first to last: bytes 255, 10, 20, 30 become 10, 20, 30, 255.
  for (size_t i = 0; i < _pixels.size(); i += 4) {
    out[i] = _pixels[i + 1];
    out[i + 1] = _pixels[i + 2];
    out[i + 2] = _pixels[i + 3];
    out[i + 3] = _pixels[i];
  }
  return out;
}

void Texture::Release() {
  // A destroyed renderer has freed its textures already.
  if (_gpu && Painter::IsRendererAlive(_gpuRenderer, _gpuGeneration)) SDL_DestroyTexture(_gpu);
  _gpu = nullptr;
  _gpuRenderer = nullptr;
  _uploadedVersion = 0;
}

SDL_Texture* Texture::Upload(SDL_Renderer* aRenderer, uint32_t aFormat) {
  if (!aRenderer) return nullptr;
  const Uint32 own = _layout == PixelLayout::RGBA ? SDL_PIXELFORMAT_RGBA32 : SDL_PIXELFORMAT_ARGB32;
  const Uint32 format = aFormat ? aFormat : own;
  // A new renderer may get the address of a destroyed one, so the pointer is checked together with
  // its generation.
  if (_gpu && (_gpuRenderer != aRenderer || _gpuFormat != format || !Painter::IsRendererAlive(_gpuRenderer, _gpuGeneration))) {
    if (!Painter::IsRendererAlive(_gpuRenderer, _gpuGeneration)) _gpu = nullptr;
    Release();
  }
  if (!_gpu) {
    _gpu = SDL_CreateTexture(aRenderer, format, SDL_TEXTUREACCESS_STATIC, _width, _height);
    _gpuFormat = format;
    if (!_gpu) return nullptr;
    _gpuRenderer = aRenderer;
    _gpuGeneration = Painter::RendererGeneration(aRenderer);
    // _version starts at 1 and grows, so 0 forces the upload below.
    _uploadedVersion = 0;
  }
  // Set on every call, so SetOpaque and SetSmooth take effect without Apply.
  SDL_SetTextureBlendMode(_gpu, _opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(_gpu, _smooth ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
  if (_uploadedVersion != _version) {
    if (format == own) {
      SDL_UpdateTexture(_gpu, nullptr, _pixels.data(), _width * 4);
    } else {
      // Converted once here instead of at every draw.
      _converted.resize(_pixels.size());
      // Both sides use _width * 4 bytes per row, so aFormat must be a 4-byte format.
      SDL_ConvertPixels(_width, _height, own, _pixels.data(), _width * 4, format, _converted.data(), _width * 4);
      SDL_UpdateTexture(_gpu, nullptr, _converted.data(), _width * 4);
    }
    _uploadedVersion = _version;
  }
  return _gpu;
}

}  // namespace Stage
