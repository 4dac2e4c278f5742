#pragma once
#include <SDL.h>

#include <cstdint>
#include <vector>

#include "stage/Color.h"
#include "stage/Rect.h"
#include "stage/Vec2.h"

namespace Stage {

class Camera;
class Node;
class SceneList;

// Draws the shown scenes with an SDL renderer (the window's, or a software renderer on an
// off-screen surface): pictures and colours (rounded rectangles with soft edges, outlines),
// texts, sprites and toggles, in scene order, children over their parents, clipped by
// scroll views; groups multiply transparency; a pressed button is drawn lighter and at 95 %.
class Painter {
 public:
  // aPixelFormat: the picture's format when drawn in software, for textures to be held in
  // (0: any).
  explicit Painter(SDL_Renderer* aRenderer, uint32_t aPixelFormat = 0);
  ~Painter();
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;

  SDL_Renderer* Renderer() const { return _renderer; }
  void Draw(const SceneList& aScenes, const Camera& aCamera, Color aBackground);

  // Textures ask whether the renderer they were uploaded to still exists.
  static bool IsRendererAlive(SDL_Renderer* aRenderer, uint64_t aGeneration);
  static uint64_t RendererGeneration(SDL_Renderer* aRenderer);

 private:
  struct Context {
    float alpha = 1;
    bool clipped = false;
    Area clip;          // screen pixels, y up
    float lighten = 0;  // added to colours of a pressed button's subtree
    bool pressed = false;
    Vec2 pressCenter;
    float pressScale = 1;
  };
  void DrawNode(Node& aNode, Context aContext);
  Vec2 ToScreen(const Node& aNode, Vec2 aLocal, const Context& aContext) const;
  SDL_FPoint ToSdl(Vec2 aScreen) const;
  // A (rounded) rectangle in the node's coordinates, filled with a colour or a texture.
  void Shape(const Node& aNode, Area aLocal, float aRadius, Color aColor, SDL_Texture* aTexture, const Context& aContext);
  void Outline(const Node& aNode, Area aLocal, float aRadius, float aWidth, Color aColor, const Context& aContext);
  void ApplyClip(const Context& aContext);

  SDL_Renderer* _renderer;
  uint32_t _pixelFormat = 0;
  const Camera* _camera = nullptr;
  std::vector<SDL_Vertex> _verts;
  std::vector<int> _indices;
};

}  // namespace Stage
