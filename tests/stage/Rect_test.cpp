/*
 * Checks the arithmetic that turns anchors, pivot, anchored position and size delta into a
 * rectangle's size, local position and world area, mostly on one child inside a 1000x600 parent.
 * Expected values are worked out by hand, and several tests also run the conversion backwards to
 * show that both directions agree. The last test covers how a canvas and a camera map window
 * pixels to their own units.
 */
#include "stage/Rect.h"

#include <gtest/gtest.h>

#include "stage/Camera.h"
#include "stage/Canvas.h"
#include "stage/Node.h"

using namespace Stage;

namespace {

// A 1000x600 parent with its pivot in the middle and one child.
struct Pair {
  Node parent{"Parent"};
  Node* child;
  Pair() {
    parent.GetRect().SetSizeDelta({1000, 600});
    child = parent.CreateChild("Child");
  }
};

void expectVec(Vec3 a, Vec3 b) {
  // Compares within a few units in the last place, so an expected 0 leaves practically no room for
  // rounding.
  EXPECT_FLOAT_EQ(a.x, b.x);
  EXPECT_FLOAT_EQ(a.y, b.y);
  EXPECT_FLOAT_EQ(a.z, b.z);
}

}  // namespace

TEST(Rect, AnchorsPivotAndPositionWorkedValues) {
  struct Case {
    Vec2 anchorMin, anchorMax, pivot, pos, size;
    float w, h;
    Vec3 local;
  };
  // The parent's area runs from -500 to 500 and from -300 to 300. In the third case the anchor is
  // the corner (-500, 300), and adding (48, -48) gives (-452, 252). In the fourth the anchors span
  // 1000, so a size delta of -96 leaves a width of 904.
  const Case cases[] = {
      // Pinned to the middle: the anchored position is the local position.
      {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 40}, 100, 40, {10, 20, 0}},
      // Stretched over the parent, no offsets: the parent's size, at its pivot.
      {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, 1000, 600, {0, 0, 0}},
      // Top-left corner, 48 in from both edges, pivot at its own top-left.
      {{0, 1}, {0, 1}, {0, 1}, {48, -48}, {120, 120}, 120, 120, {-452, 252, 0}},
      // Stretched along the top, 100 high, pivot at its top edge.
      {{0, 1}, {1, 1}, {0.5f, 1}, {0, 0}, {-96, 100}, 904, 100, {0, 300, 0}},
      // Bottom-right, pivot lower-left.
      {{1, 0}, {1, 0}, {0, 0}, {-200, 10}, {150, 50}, 150, 50, {300, -290, 0}},
  };
  for (const auto& c : cases) {
    Pair p;
    Rect& r = p.child->GetRect();
    r.SetAnchors(c.anchorMin, c.anchorMax);
    r.SetPivot(c.pivot);
    r.SetAnchoredPosition(c.pos);
    r.SetSizeDelta(c.size);
    EXPECT_FLOAT_EQ(r.Width(), c.w);
    EXPECT_FLOAT_EQ(r.Height(), c.h);
    expectVec(r.LocalPosition(), c.local);
    // Setting the local position back gives the same anchored position.
    r.SetLocalPosition(c.local);
    EXPECT_FLOAT_EQ(r.AnchoredPosition().x, c.pos.x);
    EXPECT_FLOAT_EQ(r.AnchoredPosition().y, c.pos.y);
  }
}

TEST(Rect, LocalAreaFollowsThePivot) {
  Node n("N");
  n.GetRect().SetSizeDelta({100, 40});
  n.GetRect().SetPivot({0, 0});
  EXPECT_EQ(n.GetRect().LocalArea().min, Vec2(0, 0));
  EXPECT_EQ(n.GetRect().LocalArea().max, Vec2(100, 40));
  n.GetRect().SetPivot({0.5f, 0.5f});
  EXPECT_EQ(n.GetRect().LocalArea().min, Vec2(-50, -20));
  EXPECT_EQ(n.GetRect().LocalArea().Center(), Vec2(0, 0));
}

TEST(Rect, ZeroOffsetsCoverTheParentWhateverCameBefore) {
  Pair p;
  Rect& r = p.child->GetRect();
  r.SetPivot({0.2f, 0.7f});
  r.SetAnchoredPosition({33, -12});
  r.SetSizeDelta({40, 50});
  r.SetAnchors({0, 0}, {1, 1});
  // Offsets are measured from the anchors, so the anchors are set first; with both offsets 0 the
  // odd pivot, position and size above must have no effect.
  r.SetOffsetMin({0, 0});
  r.SetOffsetMax({0, 0});
  EXPECT_FLOAT_EQ(r.Width(), 1000);
  EXPECT_FLOAT_EQ(r.Height(), 600);
  const Area w = p.child->WorldArea();
  EXPECT_FLOAT_EQ(w.min.x, -500);
  EXPECT_FLOAT_EQ(w.max.y, 300);
}

TEST(Rect, AnchoredChildFollowsItsParentsSize) {
  Pair p;
  Rect& r = p.child->GetRect();
  r.SetAnchors({0, 1}, {0, 1});
  r.SetPivot({0, 1});
  r.SetAnchoredPosition({10, -10});
  p.parent.GetRect().SetSizeDelta({2000, 1000});
  // The top-left corner of the enlarged parent is (-1000, 500), and adding (10, -10) gives (-990,
  // 490).
  expectVec(r.LocalPosition(), {-990, 490, 0});
}

TEST(Rect, SetSizeKeepsAnchors) {
  Pair p;
  Rect& r = p.child->GetRect();
  r.SetAnchors({0, 0}, {1, 0});
  r.SetSize({400, 30});
  EXPECT_FLOAT_EQ(r.Width(), 400);
  EXPECT_FLOAT_EQ(r.Height(), 30);
  // The anchors span the parent's 1000 in width, so a width of 400 needs 400 - 1000 = -600. They
  // span nothing in height, where the delta is simply 30.
  EXPECT_FLOAT_EQ(r.SizeDelta().x, -600);
}

TEST(Rect, WorldTransformAppliesScalesAndPositions) {
  Pair p;
  p.parent.GetRect().SetLocalScale({2, 2, 1});
  p.parent.GetRect().SetLocalPosition({100, 0, 0});
  Rect& r = p.child->GetRect();
  r.SetLocalPosition({10, 5, 0});
  r.SetLocalScale({1, -1, 1});
  // Parent position plus parent scale times local position: 100 + 2 * 10 = 120 and 0 + 2 * 5 = 10.
  expectVec(p.child->WorldPosition(), {120, 10, 0});
  expectVec(p.child->LossyScale(), {2, -2, 1});
  expectVec(p.child->WorldToLocal(p.child->LocalToWorld({3, 4, 0})), {3, 4, 0});
  // A mirrored rectangle still has ordered world corners.
  r.SetSizeDelta({10, 10});
  const Area a = p.child->WorldArea();
  EXPECT_LT(a.min.y, a.max.y);
  p.child->SetWorldPosition({0, 0, 0});
  expectVec(p.child->WorldPosition(), {0, 0, 0});
  // The parent's transform is undone: (0 - 100) / 2 = -50.
  expectVec(r.LocalPosition(), {-50, 0, 0});
}

TEST(Rect, CanvasScaleAndCameraProjection) {
  struct Case {
    int w, h;
    float scale, cw, ch;
  };
  // The scale is the smaller of width / 1080 and height / 1920, so the whole reference area fits.
  // For 1920x1080 that is 1080 / 1920 = 0.5625, and the canvas becomes 1920 / 0.5625 = 3413.33
  // wide.
  const Case cases[] = {
      {540, 960, 0.5f, 1080, 1920},
      {1080, 1920, 1, 1080, 1920},
      {1920, 1080, 0.5625f, 3413.3333f, 1920},
      {1000, 1000, 1000 / 1920.0f, 1920, 1920},
  };
  for (const auto& c : cases) {
    Node n("Canvas");
    auto* canvas = n.AddComponent<Canvas>();
    canvas->Fit(c.w, c.h);
    EXPECT_FLOAT_EQ(canvas->ScaleFactor(), c.scale);
    EXPECT_NEAR(canvas->Width(), c.cw, 0.01);
    EXPECT_NEAR(canvas->Height(), c.ch, 0.01);
  }
  Camera cam(540, 960, {1080, 1920});
  // The world origin lands in the middle of the window, and y grows upwards in both systems.
  EXPECT_EQ(cam.WorldToScreen({0, 0, 0}), Vec2(270, 480));
  EXPECT_EQ(cam.WorldToScreen({540, 960, 0}), Vec2(540, 960));
  EXPECT_EQ(cam.WorldToScreen({-540, -960, 0}), Vec2(0, 0));
  EXPECT_EQ(cam.ScreenToWorld({270, 480}).XY(), Vec2(0, 0));
}
