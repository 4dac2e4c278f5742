#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace Stage {

// Byte order of a texture's 4-byte pixels in memory, row 0 at the top.
enum class PixelLayout {
  RGBA,  // red, green, blue, alpha (decoded pictures, drawn texts)
  ARGB,  // alpha, red, green, blue: the console's frame values (rgb << 8 | 0xFF) as little-endian bytes
};

// A picture held in memory, drawn through the renderer: its pixels are uploaded when they
// have changed (Apply) and it is first drawn. Pixels may be written on any thread that owns
// the texture; upload and drawing happen on the UI thread.
class Texture {
 public:
  Texture(int aWidth, int aHeight, PixelLayout aLayout = PixelLayout::RGBA);
  ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  static std::shared_ptr<Texture> FromPixels(int aWidth, int aHeight, PixelLayout aLayout, const uint8_t* aPixels);

  int Width() const { return _width; }
  int Height() const { return _height; }
  PixelLayout Layout() const { return _layout; }
  uint8_t* Pixels() { return _pixels.data(); }
  const uint8_t* Pixels() const { return _pixels.data(); }
  size_t ByteSize() const { return _pixels.size(); }

  // Copies raw pixels of this texture's size and layout (shorter data fills the start).
  void LoadRaw(const uint8_t* aData, size_t aSize);
  // Changes the size; the pixels become transparent black.
  void Resize(int aWidth, int aHeight);
  // Marks the pixels changed so the next draw uploads them.
  void Apply() { _version++; }
  // Nearest-neighbour scaling when false (the console picture), smooth when true.
  void SetSmooth(bool aSmooth) { _smooth = aSmooth; }
  bool Smooth() const { return _smooth; }
  // Every pixel opaque (the console picture): drawn as a plain copy instead of blended.
  void SetOpaque(bool aOpaque) { _opaque = aOpaque; }
  bool Opaque() const { return _opaque; }

  // The pixels as RGBA bytes, row 0 at the top.
  std::vector<uint8_t> ToRGBA() const;

  // Renderer side: the uploaded texture for aRenderer, created or updated as needed.
  // aFormat: the SDL pixel format to hold it in (converted at upload), 0 for its own layout.
  SDL_Texture* Upload(SDL_Renderer* aRenderer, uint32_t aFormat = 0);

 private:
  void Release();

  int _width, _height;
  PixelLayout _layout;
  std::vector<uint8_t> _pixels;
  bool _smooth = true;
  bool _opaque = false;
  uint64_t _version = 1;
  uint64_t _uploadedVersion = 0;
  SDL_Texture* _gpu = nullptr;
  SDL_Renderer* _gpuRenderer = nullptr;
  uint32_t _gpuFormat = 0;
  std::vector<uint8_t> _converted;  // the pixels in _gpuFormat when it differs from the layout's
  uint64_t _gpuGeneration = 0;
};

}  // namespace Stage
