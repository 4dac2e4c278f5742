/*
 * Turns the scene tree into SDL draw calls. Draw clears the picture and starts DrawNode at each
 * root with a fresh Context; DrawNode adjusts its own copy for transparency, press effect and
 * clip, draws the components and passes the copy on to the children. Points go from node
 * coordinates through ToScreen to pixels with y up, and ToSdl flips them just before SDL gets
 * them. Shape and Outline share the vertex and index buffers, so each clears them before filling.
 * A separate table of live renderers lets textures find out whether their upload is still valid.
 */
#include "stage/Painter.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "stage/Button.h"
#include "stage/Camera.h"
#include "stage/GroupAlpha.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/SceneList.h"
#include "stage/SpriteView.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "stage/Toggle.h"
#include "stage/VerticalScrollView.h"

namespace Stage {

namespace {

// A new renderer may get the address of a deleted one, so the pointer alone proves nothing; the
// generation tells them apart.
std::map<SDL_Renderer*, uint64_t>& renderers() {
  static std::map<SDL_Renderer*, uint64_t> r;
  return r;
}
// Starts at 1 because RendererGeneration answers 0 for an unknown renderer.
uint64_t nextGeneration = 1;

constexpr Color ACCENT{0xE0 / 255.0f, 0x45 / 255.0f, 0x3A / 255.0f, 1};
constexpr Color TRACK_OFF{0x2A / 255.0f, 0x2F / 255.0f, 0x37 / 255.0f, 1};
constexpr Color KNOB{0xF2 / 255.0f, 0xF3 / 255.0f, 0xF5 / 255.0f, 1};

// Lightening is added to the three colour channels only; aAlpha multiplies the opacity.
SDL_Color sdlColor(Color c, float aAlpha, float aLighten) {
  return SDL_Color{Color::Byte(c.r + aLighten), Color::Byte(c.g + aLighten), Color::Byte(c.b + aLighten), Color::Byte(c.a * aAlpha)};
}

// Points around a rounded rectangle, counter-clockwise from the right edge's top corner,
// with the outward direction of each.
void perimeter(Area a, float r, int segments, std::vector<Vec2>& pts, std::vector<Vec2>& normals) {
  pts.clear();
  normals.clear();
  const Vec2 centers[4] = {{a.max.x - r, a.max.y - r}, {a.min.x + r, a.max.y - r}, {a.min.x + r, a.min.y + r}, {a.max.x - r, a.min.y + r}};
  for (int c = 0; c < 4; c++) {
    // Both ends of each quarter turn are included, so the straight sides arise between the last
    // point of one corner and the first of the next. That makes 4 * (segments + 1) points: 36 for
    // 8 segments.
    for (int i = 0; i <= segments; i++) {
      // Corner c covers the angles from c * 90 degrees to 90 more, so the order of centers must
      // match: c = 1 halfway is 135 degrees, the top left.
      const float ang = static_cast<float>((c * 90.0 + 90.0 * i / segments) * M_PI / 180.0);
      const Vec2 n{std::cos(ang), std::sin(ang)};
      pts.push_back(centers[c] + n * r);
      normals.push_back(n);
    }
  }
}

}  // namespace

Painter::Painter(SDL_Renderer* aRenderer, uint32_t aPixelFormat) : _renderer(aRenderer), _pixelFormat(aPixelFormat) {
  renderers()[aRenderer] = nextGeneration++;
}

// From here on IsRendererAlive is false for whatever was uploaded to this renderer.
Painter::~Painter() { renderers().erase(_renderer); }

bool Painter::IsRendererAlive(SDL_Renderer* aRenderer, uint64_t aGeneration) {
  auto it = renderers().find(aRenderer);
  return it != renderers().end() && it->second == aGeneration;
}

uint64_t Painter::RendererGeneration(SDL_Renderer* aRenderer) {
  auto it = renderers().find(aRenderer);
  return it == renderers().end() ? 0 : it->second;
}

Vec2 Painter::ToScreen(const Node& aNode, Vec2 aLocal, const Context& aContext) const {
  Vec2 p = _camera->WorldToScreen(aNode.LocalToWorld({aLocal.x, aLocal.y, 0}));
  // The shrink is done in screen pixels around the button's centre, so the whole subtree moves as
  // one: with centre 100 and scale 0.95, a point at 140 lands on 138.
  if (aContext.pressed) p = aContext.pressCenter + (p - aContext.pressCenter) * aContext.pressScale;
  return p;
}

// SDL counts y downwards from the top: in a picture 1080 high, y 1000 becomes 80.
SDL_FPoint Painter::ToSdl(Vec2 aScreen) const { return SDL_FPoint{aScreen.x, _camera->PixelHeight() - aScreen.y}; }

void Painter::ApplyClip(const Context& aContext) {
  if (!aContext.clipped) {
    // The clip is renderer state and would otherwise stay on from a scroll view drawn earlier.
    SDL_RenderSetClipRect(_renderer, nullptr);
    return;
  }
  const Area& c = aContext.clip;
  // SDL wants the top left corner, which is max.y here because the clip has y up. A negative width
  // or height counts as 0.
  SDL_Rect r{static_cast<int>(std::floor(c.min.x)), static_cast<int>(std::floor(_camera->PixelHeight() - c.max.y)),
             std::max(0, static_cast<int>(std::ceil(c.Width()))), std::max(0, static_cast<int>(std::ceil(c.Height())))};
  if (r.w == 0 || r.h == 0) r = SDL_Rect{-10, -10, 1, 1};  // nothing visible
  SDL_RenderSetClipRect(_renderer, &r);
}

void Painter::Shape(const Node& aNode, Area aLocal, float aRadius, Color aColor, SDL_Texture* aTexture, const Context& aContext) {
  const float w = aLocal.Width(), h = aLocal.Height();
  // Also keeps uv from dividing by zero. Negative sizes go on and are drawn by their absolute
  // extent.
  if (w == 0 || h == 0) return;
  const SDL_Color col = sdlColor(aColor, aContext.alpha, aContext.lighten);
  if (col.a == 0) return;
  // The local top left corner maps to (0, 0) and the bottom to v = 1, as pictures are stored top
  // row first.
  auto uv = [&](Vec2 p) { return SDL_FPoint{(p.x - aLocal.min.x) / w, 1 - (p.y - aLocal.min.y) / h}; };
  auto vertex = [&](Vec2 local, SDL_Color c) { return SDL_Vertex{ToSdl(ToScreen(aNode, local, aContext)), c, uv(local)}; };
  _verts.clear();
  _indices.clear();
  // The radius can't exceed half the shorter side: 30 on a 200 x 40 area becomes 20, a pill.
  const float r = std::min({aRadius, std::fabs(w) / 2, std::fabs(h) / 2});
  if (r <= 0) {
    // A plain rectangle: nodes are never rotated, so it stays axis-aligned on screen and a
    // filled rectangle or a (scaled, maybe mirrored) copy draws it, which costs the software
    // renderer far less than two triangles.
    const SDL_FPoint a = ToSdl(ToScreen(aNode, aLocal.min, aContext));
    const SDL_FPoint b = ToSdl(ToScreen(aNode, aLocal.max, aContext));
    SDL_FRect dst{std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(a.y - b.y)};
    if (!aTexture) {
      SDL_SetRenderDrawColor(_renderer, col.r, col.g, col.b, col.a);
      // An opaque fill needs no blending. The mode is put back below because Draw sets it only
      // once per frame.
      if (col.a == 255) SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_NONE);
      SDL_RenderFillRectF(_renderer, &dst);
      SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
      return;
    }
    // Local max y is the texture's top row; a mirrored node flips the copy.
    const int flip = (b.x < a.x ? SDL_FLIP_HORIZONTAL : 0) | (b.y > a.y ? SDL_FLIP_VERTICAL : 0);
    SDL_SetTextureColorMod(aTexture, col.r, col.g, col.b);
    SDL_SetTextureAlphaMod(aTexture, col.a);
    if (flip) SDL_RenderCopyExF(_renderer, aTexture, nullptr, &dst, 0, nullptr, static_cast<SDL_RendererFlip>(flip));
    else SDL_RenderCopyF(_renderer, aTexture, nullptr, &dst);
    // The tint is stored in the texture itself, so it is reset for the next node that shows the
    // same picture.
    SDL_SetTextureColorMod(aTexture, 255, 255, 255);
    SDL_SetTextureAlphaMod(aTexture, 255);
    return;
  }
  {
    const Vec3 s = aNode.LossyScale();
    // The lower limit keeps the feather division below finite when the node is scaled to zero.
    const float pxPerUnit = std::max(std::fabs(s.x), 0.0001f) * _camera->Scale() * (aContext.pressed ? aContext.pressScale : 1);
    // About one segment per three pixels of radius: 30 pixels give 10, while 60 would give 20 and
    // is held at 16.
    const int segments = std::clamp(static_cast<int>(r * pxPerUnit / 3), 3, 16);
    std::vector<Vec2> pts, normals;
    perimeter(aLocal, r, segments, pts, normals);
    const int n = static_cast<int>(pts.size());
    _verts.push_back(vertex(aLocal.Center(), col));
    for (auto& p : pts) _verts.push_back(vertex(p, col));
    // A fan around vertex 0, the centre; the modulo closes it by joining the last perimeter point
    // to the first.
    for (int i = 0; i < n; i++) _indices.insert(_indices.end(), {0, 1 + i, 1 + (i + 1) % n});
    // A one-pixel soft edge outside the perimeter, for plain fills only: SDL's software
    // renderer draws nothing at all of textured geometry whose corners differ in colour.
    if (!aTexture) {
      // One screen pixel in node units: at 2 pixels per unit it is 0.5.
      const float feather = 1.0f / pxPerUnit;
      SDL_Color clear = col;
      clear.a = 0;
      // The outer ring keeps the colour and drops only the alpha, so the edge fades without
      // darkening.
      for (int i = 0; i < n; i++) _verts.push_back(vertex(pts[i] + normals[i] * feather, clear));
      for (int i = 0; i < n; i++) {
        // a and b lie on the perimeter (1 to n), c and d on the outer ring (n + 1 to 2n). With n =
        // 44 and i = 43 they are 44, 1, 88 and 45.
        const int a = 1 + i, b = 1 + (i + 1) % n, c = 1 + n + i, d = 1 + n + (i + 1) % n;
        _indices.insert(_indices.end(), {a, c, d, a, d, b});
      }
    }
  }
  SDL_RenderGeometry(_renderer, aTexture, _verts.data(), static_cast<int>(_verts.size()), _indices.data(), static_cast<int>(_indices.size()));
}

void Painter::Outline(const Node& aNode, Area aLocal, float aRadius, float aWidth, Color aColor, const Context& aContext) {
  const SDL_Color col = sdlColor(aColor, aContext.alpha, aContext.lighten);
  if (col.a == 0 || aWidth <= 0) return;
  const float r = std::min({aRadius, std::fabs(aLocal.Width()) / 2, std::fabs(aLocal.Height()) / 2});
  // The band lies wholly inside the rectangle, so an outline doesn't enlarge the node.
  Area inner{aLocal.min + Vec2{aWidth, aWidth}, aLocal.max - Vec2{aWidth, aWidth}};
  const int segments = 8;
  std::vector<Vec2> outer, innerPts, normals;
  perimeter(aLocal, std::max(r, 0.0f), segments, outer, normals);
  // Both rings use the same segment count so that their points pair up by index. Radius 12 with
  // width 4 gives an inner radius of 8, which keeps the band even round the corners; at 0 the
  // inner corner is square.
  perimeter(inner, std::max(r - aWidth, 0.0f), segments, innerPts, normals);
  _verts.clear();
  _indices.clear();
  const int n = static_cast<int>(outer.size());
  for (auto& p : outer) _verts.push_back(SDL_Vertex{ToSdl(ToScreen(aNode, p, aContext)), col, {0, 0}});
  for (auto& p : innerPts) _verts.push_back(SDL_Vertex{ToSdl(ToScreen(aNode, p, aContext)), col, {0, 0}});
  for (int i = 0; i < n; i++) {
    const int a = i, b = (i + 1) % n, c = n + i, d = n + (i + 1) % n;
    _indices.insert(_indices.end(), {a, c, d, a, d, b});
  }
  SDL_RenderGeometry(_renderer, nullptr, _verts.data(), static_cast<int>(_verts.size()), _indices.data(), static_cast<int>(_indices.size()));
}

// The context is taken by value: what is changed here reaches this node and its descendants, not
// its siblings. Skipping a node skips its whole subtree.
void Painter::DrawNode(Node& aNode, Context ctx) {
  if (!aNode.ActiveSelf() || aNode.IsDestroyed()) return;
  // Nested groups multiply: 0.5 inside 0.5 leaves 0.25.
  if (auto* g = aNode.GetComponent<GroupAlpha>(); g && g->Enabled()) ctx.alpha *= g->Alpha();
  if (ctx.alpha <= 0.001f) return;
  bool pressed = false;
  if (auto* b = aNode.GetComponent<Button>(); b && b->Enabled() && b->IsPressed()) pressed = true;
  // Only the outermost pressed button sets the effect, so a pressed one inside it isn't shrunk
  // twice.
  if (pressed && !ctx.pressed) {
    const Area a = aNode.GetRect().LocalArea();
    ctx.pressCenter = _camera->WorldToScreen(aNode.LocalToWorld({a.Center().x, a.Center().y, 0}));
    ctx.pressed = true;
    ctx.pressScale = 0.95f;
    ctx.lighten = 0.06f;
  }
  ApplyClip(ctx);
  const Area local = aNode.GetRect().LocalArea();
  for (auto& c : aNode.Components()) {
    if (!c->Enabled()) continue;
    if (auto* img = dynamic_cast<Image*>(c.get())) {
      SDL_Texture* tex = nullptr;
      Area area = local;
      if (auto& t = img->GetTexture()) {
        tex = t->Upload(_renderer, _pixelFormat);
        if (img->PreserveAspect() && t->Width() > 0 && t->Height() > 0 && local.Width() != 0 && local.Height() != 0) {
          // The smaller ratio makes the whole picture fit: 200 x 100 in a 300 x 300 rectangle
          // gives k = 1.5, so 300 x 150, centred.
          const float k = std::min(local.Width() / t->Width(), local.Height() / t->Height());
          const Vec2 half{t->Width() * k / 2, t->Height() * k / 2};
          area = {local.Center() - half, local.Center() + half};
        }
      }
      // No texture means a plain colour; a texture that gave no upload draws nothing rather than a
      // solid block.
      if (!img->GetTexture() || tex) Shape(aNode, area, img->CornerRadius(), img->GetColor(), tex, ctx);
      if (img->OutlineWidth() > 0) Outline(aNode, local, img->CornerRadius(), img->OutlineWidth(), img->OutlineColor(), ctx);
    } else if (auto* sv = dynamic_cast<SpriteView*>(c.get())) {
      if (auto& t = sv->GetTexture()) {
        const float w = t->Width() / sv->PixelsPerUnit(), h = t->Height() / sv->PixelsPerUnit();
        // The pivot falls on the node's origin, and the size comes from the picture, not the
        // node's rectangle: 100 pixels at 50 per unit, pivot 0.5, span -1 to 1.
        const Area area{{-sv->Pivot().x * w, -sv->Pivot().y * h}, {(1 - sv->Pivot().x) * w, (1 - sv->Pivot().y) * h}};
        if (SDL_Texture* tex = t->Upload(_renderer, _pixelFormat)) Shape(aNode, area, 0, sv->Tint(), tex, ctx);
      }
    } else if (auto* tg = dynamic_cast<Toggle*>(c.get())) {
      // The switch sits at the right end of the rectangle, vertically centred. At full height 72
      // the track is 132 wide and the knob's radius is 30, leaving a margin of 6.
      const float th = std::min(72.0f, local.Height());
      const float tw = th * 11 / 6;
      const float cy = local.Center().y;
      const Area track{{local.max.x - tw, cy - th / 2}, {local.max.x, cy + th / 2}};
      Shape(aNode, track, th / 2, tg->IsOn() ? ACCENT : TRACK_OFF, nullptr, ctx);
      const float kr = th / 2 - 6;
      const float kx = tg->IsOn() ? track.max.x - th / 2 : track.min.x + th / 2;
      Shape(aNode, {{kx - kr, cy - kr}, {kx + kr, cy + kr}}, kr, KNOB, nullptr, ctx);
    } else if (auto* tx = dynamic_cast<Text*>(c.get())) {
      const Vec3 s = aNode.LossyScale();
      const float pxPerUnit = std::fabs(s.y) * _camera->Scale() * (ctx.pressed ? ctx.pressScale : 1);
      // Text is requested at its final pixel size and copied unscaled: font size 30 at 1.5 pixels
      // per unit asks for 45.
      const int px = static_cast<int>(std::lround(tx->FontSize() * pxPerUnit));
      float lineH = 0;
      auto tex = tx->Rendered(px, tx->Wrap() ? local.Width() : 0, &lineH);
      if (!tex) continue;
      SDL_Texture* gpu = tex->Upload(_renderer, _pixelFormat);
      if (!gpu) continue;
      const Vec2 a = ToScreen(aNode, local.min, ctx), b = ToScreen(aNode, local.max, ctx);
      const Area box{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
      // y is the text's bottom edge, as screen y points up; this default is left and top aligned.
      float x = box.min.x, y = box.max.y - tex->Height();
      if (tx->Align() == TextAlign::Center) x = box.Center().x - tex->Width() / 2.0f;
      else if (tx->Align() == TextAlign::Right) x = box.max.x - tex->Width();
      if (tx->VAlign() == TextVAlign::Middle) y = box.Center().y - tex->Height() / 2.0f;
      else if (tx->VAlign() == TextVAlign::Bottom) y = box.min.y;
      // Whole pixels keep the copy from being resampled, which would blur the glyphs.
      x = std::round(x);
      y = std::round(y);
      // Lighten is 0 here, so texts keep their colour while a button is pressed.
      const SDL_Color col = sdlColor(tx->GetColor(), ctx.alpha, 0);
      SDL_SetTextureColorMod(gpu, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(gpu, col.a);
      const SDL_FPoint top = ToSdl({x, y + tex->Height()});
      SDL_FRect dst{top.x, top.y, static_cast<float>(tex->Width()), static_cast<float>(tex->Height())};
      SDL_RenderCopyF(_renderer, gpu, nullptr, &dst);
    }
  }
  // Set after the node's own components, so the scroll view clips its children but not its own
  // background. Inside another scroll view only the overlap stays visible.
  if (auto* scroll = aNode.GetComponent<VerticalScrollView>(); scroll && scroll->Enabled()) {
    const Vec2 a = ToScreen(aNode, local.min, ctx), b = ToScreen(aNode, local.max, ctx);
    const Area box{{std::min(a.x, b.x), std::min(a.y, b.y)}, {std::max(a.x, b.x), std::max(a.y, b.y)}};
    ctx.clip = ctx.clipped ? box.Intersect(ctx.clip) : box;
    ctx.clipped = true;
  }
  for (size_t i = 0; i < aNode.ChildCount(); i++) DrawNode(*aNode.Child(i), ctx);
}

void Painter::Draw(const SceneList& aScenes, const Camera& aCamera, Color aBackground) {
  // ToScreen, ToSdl and the drawing helpers read this pointer, so it must be set before any of
  // them runs.
  _camera = &aCamera;
  SDL_RenderSetClipRect(_renderer, nullptr);
  const SDL_Color bg = sdlColor(aBackground, 1, 0);
  SDL_SetRenderDrawColor(_renderer, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(_renderer);
  SDL_SetRenderDrawBlendMode(_renderer, SDL_BLENDMODE_BLEND);
  for (size_t s = 0; s < aScenes.Count(); s++) {
    Scene* scene = aScenes.At(s);
    if (scene->IsUnloading()) continue;
    // A fresh context per root keeps clip, transparency and press effect from passing between
    // roots.
    for (size_t r = 0; r < scene->RootCount(); r++) DrawNode(*scene->Root(r), Context{});
  }
  SDL_RenderSetClipRect(_renderer, nullptr);
}

}  // namespace Stage
