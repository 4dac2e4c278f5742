#pragma once
#include <SDL.h>

#include <cstdint>
#include <string>
#include <vector>

namespace Stage {

// Where the engine draws and where its events come from: a window, or an off-screen surface
// in headless runs. The engine above is the same for both.
class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool IsHeadless() const = 0;
  virtual SDL_Renderer* Renderer() const = 0;
  // The size of the picture in pixels.
  virtual int Width() const = 0;
  virtual int Height() const = 0;
  // Window coordinates of events to picture pixels (they differ on high-density screens).
  virtual float EventScaleX() const { return 1; }
  virtual float EventScaleY() const { return 1; }
  // Takes the next event of the system; false when there is none.
  virtual bool Poll(SDL_Event& aEvent) = 0;
  virtual void Present() = 0;
  // The picture drawn last (before Present), as RGB rows from the top.
  virtual bool ReadPixels(std::vector<uint8_t>& aRgb, int& aWidth, int& aHeight) = 0;
  // Whether presenting waits for the display (then the engine does not pace frames itself).
  virtual bool PacesFrames() const { return false; }
  // The picture's pixel format when it is drawn in software (textures held in it are copied
  // without a conversion at each draw); 0 when the renderer takes any format as cheaply.
  virtual uint32_t PixelFormat() const { return 0; }
};

}  // namespace Stage
