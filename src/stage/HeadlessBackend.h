#pragma once
#include "stage/Backend.h"

namespace Stage {

// No display: a software renderer draws into an off-screen surface of the window's size.
class HeadlessBackend : public Backend {
 public:
  HeadlessBackend(int aWidth, int aHeight);
  ~HeadlessBackend() override;
  bool Ok() const { return _renderer != nullptr; }

  bool IsHeadless() const override { return true; }
  SDL_Renderer* Renderer() const override { return _renderer; }
  int Width() const override { return _surface ? _surface->w : 0; }
  int Height() const override { return _surface ? _surface->h : 0; }
  bool Poll(SDL_Event& /*aEvent*/) override { return false; }
  void Present() override {}
  bool ReadPixels(std::vector<uint8_t>& aRgb, int& aWidth, int& aHeight) override;
  uint32_t PixelFormat() const override;

 private:
  SDL_Surface* _surface = nullptr;
  SDL_Renderer* _renderer = nullptr;
};

}  // namespace Stage
