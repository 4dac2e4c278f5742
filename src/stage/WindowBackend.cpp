/*
 * Opens a window with a renderer and reports sizes in the renderer's output pixels. The
 * constructor logs a failure and leaves the renderer null, which callers detect through Ok. On
 * high-density displays the output can be larger than the window, which the event scales make up
 * for.
 */
#include "stage/WindowBackend.h"

#include "util/base/MyLog.h"

namespace Stage {

WindowBackend::WindowBackend(const std::string& aTitle, int aWidth, int aHeight) {
  _window = SDL_CreateWindow(aTitle.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, aWidth, aHeight,
                             SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!_window) {
    KIROCore::MyLog::error(std::string("window: ") + SDL_GetError());
    return;
  }
  _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (_renderer) {
    SDL_RendererInfo info;
    // Asking for vsync does not guarantee it, so the flag is read back for PacesFrames.
    _vsync = SDL_GetRendererInfo(_renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC);
  } else {
    _renderer = SDL_CreateRenderer(_window, -1, SDL_RENDERER_SOFTWARE);
  }
  if (!_renderer) KIROCore::MyLog::error(std::string("renderer: ") + SDL_GetError());
  // Lets the click that focuses the window also count as a click inside it.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
}

WindowBackend::~WindowBackend() {
  // The renderer belongs to the window, so it goes first.
  if (_renderer) SDL_DestroyRenderer(_renderer);
  if (_window) SDL_DestroyWindow(_window);
}

int WindowBackend::Width() const {
  int w = 0, h = 0;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  return w;
}

int WindowBackend::Height() const {
  int w = 0, h = 0;
  if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
  return h;
}

float WindowBackend::EventScaleX() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  // A window 800 wide with 1600 output pixels gives 2.
  return w > 0 ? static_cast<float>(Width()) / w : 1;
}

float WindowBackend::EventScaleY() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(_window, &w, &h);
  return h > 0 ? static_cast<float>(Height()) / h : 1;
}

bool WindowBackend::ReadPixels(std::vector<uint8_t>& aRgb, int& aWidth, int& aHeight) {
  aWidth = Width();
  aHeight = Height();
  // Also covers a missing renderer, for which both sizes are 0.
  if (aWidth <= 0 || aHeight <= 0) return false;
  aRgb.resize(static_cast<size_t>(aWidth) * aHeight * 3);
  return SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_RGB24, aRgb.data(), aWidth * 3) == 0;
}

}  // namespace Stage
