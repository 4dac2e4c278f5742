#pragma once
#include <string>

#include "stage/Backend.h"

namespace Stage {

// A resizable SDL window with an accelerated renderer when there is one (vsync), else a
// software one.
class WindowBackend : public Backend {
 public:
  WindowBackend(const std::string& aTitle, int aWidth, int aHeight);
  ~WindowBackend() override;
  bool Ok() const { return _renderer != nullptr; }

  bool IsHeadless() const override { return false; }
  SDL_Renderer* Renderer() const override { return _renderer; }
  int Width() const override;
  int Height() const override;
  float EventScaleX() const override;
  float EventScaleY() const override;
  bool Poll(SDL_Event& aEvent) override { return SDL_PollEvent(&aEvent) != 0; }
  void Present() override { SDL_RenderPresent(_renderer); }
  bool ReadPixels(std::vector<uint8_t>& aRgb, int& aWidth, int& aHeight) override;
  bool PacesFrames() const override { return _vsync; }

 private:
  SDL_Window* _window = nullptr;
  SDL_Renderer* _renderer = nullptr;
  bool _vsync = false;
};

}  // namespace Stage
