/*
 * Gives the drawing code a surface in memory in place of a window, and lets the finished frame be
 * read back. The constructor makes the surface and then a software renderer bound to it, and
 * ReadPixels copies the surface out as packed RGB.
 */
#include "stage/HeadlessBackend.h"

#include "util/base/MyLog.h"

namespace Stage {

HeadlessBackend::HeadlessBackend(int aWidth, int aHeight) {
  // The byte order of the console's pictures, the one texture that changes at every frame.
  _surface = SDL_CreateRGBSurfaceWithFormat(0, aWidth, aHeight, 32, SDL_PIXELFORMAT_ARGB32);
  // If either step fails the renderer stays null, which is what Ok() reports.
  if (_surface) _renderer = SDL_CreateSoftwareRenderer(_surface);
  if (!_renderer) KIROCore::MyLog::error(std::string("off-screen renderer: ") + SDL_GetError());
}

HeadlessBackend::~HeadlessBackend() {
  // The renderer draws into the surface, so it has to go first.
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_surface) SDL_FreeSurface(_surface);
}

bool HeadlessBackend::ReadPixels(std::vector<uint8_t>& aRgb, int& aWidth, int& aHeight) {
  if (!_surface) return false;
  aWidth = _surface->w;
  aHeight = _surface->h;
  aRgb.resize(static_cast<size_t>(aWidth) * aHeight * 3);
  SDL_LockSurface(_surface);
  for (int y = 0; y < aHeight; y++) {
    // Rows are pitch bytes apart, which can be more than width * 4.
    const uint8_t* row = static_cast<const uint8_t*>(_surface->pixels) + y * _surface->pitch;
    for (int x = 0; x < aWidth; x++) {
      // Bytes alpha, red, green, blue.
      aRgb[(static_cast<size_t>(y) * aWidth + x) * 3] = row[x * 4 + 1];
      aRgb[(static_cast<size_t>(y) * aWidth + x) * 3 + 1] = row[x * 4 + 2];
      aRgb[(static_cast<size_t>(y) * aWidth + x) * 3 + 2] = row[x * 4 + 3];
    }
  }
  SDL_UnlockSurface(_surface);
  return true;
}

uint32_t HeadlessBackend::PixelFormat() const { return SDL_PIXELFORMAT_ARGB32; }

}  // namespace Stage
