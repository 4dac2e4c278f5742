/*
 * Tests the drag pad from its angle arithmetic up to the game buttons it sends. The first two
 * tests call the static angle functions directly; the others load a scene, send pointer events
 * through the engine and read the pad's direction, the thumb's place and the events recorded by
 * the keypad's handler. The keypad is initialised and given its handler before the first touch.
 * Taking the events also empties the record, so each check sees only what came since the last one.
 */
#include "controls/DragButtonScript.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ControlsFixture.h"
#include "controls/Keypad2Script.h"
#include "controls/RectCenter.h"
#include "stage/Engine.h"
#include "stage/Image.h"
#include "stage/Node.h"

using Controls::DragButtonScript;
using Controls::DragDirect;
using Stage::Vec2;
using Events = std::vector<std::string>;

namespace {

// None has the value -1, hence the + 1; the names must keep the order of the enum.
const char* Name(DragDirect d) {
  static const char* const kNames[] = {"None", "Up", "UpRight", "Right", "DownRight", "Down", "DownLeft", "Left", "UpLeft"};
  return kNames[static_cast<int>(d) + 1];
}

// A point aDistance pixels from aCenter, aDegrees clockwise from straight up.
Vec2 At(Vec2 aCenter, double aDegrees, double aDistance) {
  // Sine goes to x and cosine to y because the angle starts at straight up, and y grows upwards.
  // 90 degrees at 100 pixels is 100 to the right.
  const double r = aDegrees * M_PI / 180.0;
  return {static_cast<float>(aCenter.x + aDistance * std::sin(r)), static_cast<float>(aCenter.y + aDistance * std::cos(r))};
}

}  // namespace

// Eight sectors of 45 degrees, each owning its clockwise edge: 22.5 is still Up and 22.6 is
// UpRight, while -22.5 is UpLeft and -22.4 is Up. Both 180 and -180 mean Down.
TEST(DragButtonScript, SectorsOfTheAngle) {
  const struct {
    double angle;
    DragDirect direct;
  } cases[] = {
      {0, DragDirect::Up},           {22.5, DragDirect::Up},          {22.6, DragDirect::UpRight},   {45, DragDirect::UpRight},
      {67.5, DragDirect::UpRight},   {67.6, DragDirect::Right},       {90, DragDirect::Right},       {112.5, DragDirect::Right},
      {112.6, DragDirect::DownRight}, {157.5, DragDirect::DownRight}, {157.6, DragDirect::Down},     {180, DragDirect::Down},
      {-180, DragDirect::Down},      {-157.5, DragDirect::Down},      {-157.4, DragDirect::DownLeft}, {-135, DragDirect::DownLeft},
      {-112.5, DragDirect::DownLeft}, {-112.4, DragDirect::Left},     {-90, DragDirect::Left},       {-67.5, DragDirect::Left},
      {-67.4, DragDirect::UpLeft},   {-45, DragDirect::UpLeft},       {-22.5, DragDirect::UpLeft},   {-22.4, DragDirect::Up},
  };
  for (const auto& c : cases) EXPECT_STREQ(Name(DragButtonScript::DirectionForAngle(c.angle)), Name(c.direct)) << c.angle;
}

TEST(DragButtonScript, AngleFromStraightUp) {
  const struct {
    Vec2 v;
    double angle;
  } cases[] = {{{0, 10}, 0}, {{10, 0}, 90}, {{-10, 0}, -90}, {{0, -10}, 180}, {{10, 10}, 45}, {{-10, -10}, -135}, {{-0.0f, -5}, 180}};
  // Left of straight up is negative. Straight down has to be 180 even when x is negative zero,
  // where a plain atan2 would give -180.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(DragButtonScript::AngleFromUp(c.v), c.angle) << c.v.x << "," << c.v.y;
}

// Sets up the left pad of the scene with a recording handler and keeps its centre on screen, taken
// once at the start.
class DragPadTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    ASSERT_TRUE(Load("KeyDragScene"));
    keypad = Named("KeyDragCanvas").GetComponent<Controls::Keypad2Script>();
    ASSERT_NE(keypad, nullptr);
    keypad->Init();
    keypad->SetHandler(&handler);
    pad = Named("DragButtonLeft").GetComponent<DragButtonScript>();
    ASSERT_NE(pad, nullptr);
    thumb = pad->Thumb();
    ASSERT_NE(thumb, nullptr);
    center = pad->CenterPosScreen();
  }
  // The thumb's centre relative to its resting centre, in the pad's units.
  Vec2 ThumbOffset() const { return Controls::RectCenter::Get(*thumb) - pad->CenterPos(); }
  // These three use pointer 1 throughout, so a touch, its moves and its lift belong to one finger.
  void Touch(Vec2 p) { engine->Pointers().Press(1, p); }
  void Move(Vec2 p) { engine->Pointers().Move(1, p); }
  void Lift(Vec2 p) { engine->Pointers().Release(1, p); }

  Controls::Keypad2Script* keypad = nullptr;
  DragButtonScript* pad = nullptr;
  Stage::Node* thumb = nullptr;
  Vec2 center;
  RecordingHandler handler;
};

TEST_F(DragPadTest, TheRestingCentreIsTheThumbOnScreen) {
  const Vec2 expected = CenterOf(*thumb);
  EXPECT_NEAR(center.x, expected.x, 1e-3);
  EXPECT_NEAR(center.y, expected.y, 1e-3);
  EXPECT_EQ(pad->Direction(), DragDirect::None);
}

// Each touch from rest, 100 pixels from the centre: the direction, its game buttons and the
// thumb's place.
TEST_F(DragPadTest, TouchesAroundThePad) {
  // The thumb snaps to a fixed place for each direction instead of following the finger: a touch
  // at 22.5 degrees still puts it at {0, 80}. Diagonals use this same distance on both axes.
  const float d = DragButtonScript::CIRCLE_DX;
  const struct {
    double angle;
    DragDirect direct;
    Vec2 offset;
    Events events;
  } cases[] = {
      {0, DragDirect::Up, {0, 80}, {"press Up", "release Up"}},
      {22.5, DragDirect::Up, {0, 80}, {"press Up", "release Up"}},
      {45, DragDirect::UpRight, {d, d}, {"press Up", "press Right", "release Up", "release Right"}},
      {90, DragDirect::Right, {80, 0}, {"press Right", "release Right"}},
      {135, DragDirect::DownRight, {d, -d}, {"press Down", "press Right", "release Down", "release Right"}},
      {157.5, DragDirect::DownRight, {d, -d}, {"press Down", "press Right", "release Down", "release Right"}},
      {180, DragDirect::Down, {0, -80}, {"press Down", "release Down"}},
      {-157.5, DragDirect::Down, {0, -80}, {"press Down", "release Down"}},
      {-135, DragDirect::DownLeft, {-d, -d}, {"press Down", "press Left", "release Down", "release Left"}},
      {-90, DragDirect::Left, {-80, 0}, {"press Left", "release Left"}},
      {-45, DragDirect::UpLeft, {-d, d}, {"press Up", "press Left", "release Up", "release Left"}},
      {-22.5, DragDirect::UpLeft, {-d, d}, {"press Up", "press Left", "release Up", "release Left"}},
  };
  // Lifting has to bring the pad back to None, so each case starts from rest. On a diagonal the
  // vertical button comes first, both when pressed and when released.
  for (const auto& c : cases) {
    Touch(At(center, c.angle, 100));
    EXPECT_STREQ(Name(pad->Direction()), Name(c.direct)) << c.angle;
    EXPECT_NEAR(ThumbOffset().x, c.offset.x, 1e-3) << c.angle;
    EXPECT_NEAR(ThumbOffset().y, c.offset.y, 1e-3) << c.angle;
    Lift(At(center, c.angle, 100));
    EXPECT_EQ(pad->Direction(), DragDirect::None);
    EXPECT_EQ(handler.Take(), c.events) << c.angle;
  }
}

TEST_F(DragPadTest, DeadZoneOfThirtyPixels) {
  const struct {
    float distance;
    DragDirect direct;
  } cases[] = {{0, DragDirect::None}, {20, DragDirect::None}, {29.9f, DragDirect::None}, {30, DragDirect::Right}, {95, DragDirect::Right}};
  // The limit itself is outside the dead zone: 29.9 pixels gives nothing and 30 gives Right.
  for (const auto& c : cases) {
    Touch(center + Vec2{c.distance, 0});
    EXPECT_STREQ(Name(pad->Direction()), Name(c.direct)) << c.distance;
    if (c.direct == DragDirect::None) {
      EXPECT_NEAR(ThumbOffset().x, 0, 1e-3);
      EXPECT_NEAR(ThumbOffset().y, 0, 1e-3);
      EXPECT_TRUE(handler.Take().empty()) << c.distance;
    }
    Lift(center);
    // Drops the press and release of the cases outside the dead zone, so that they do not show up
    // in the next check.
    handler.Take();
  }
  // Back into the dead zone from a direction: released and centred, the finger still down.
  Touch(center + Vec2{0, 100});
  // About 14 pixels from the centre, well inside the dead zone.
  Move(center + Vec2{10, 10});
  EXPECT_EQ(pad->Direction(), DragDirect::None);
  EXPECT_NEAR(ThumbOffset().y, 0, 1e-3);
  EXPECT_TRUE(pad->IsTouched());
  EXPECT_EQ(handler.Take(), (Events{"press Up", "release Up"}));
  Lift(center);
  EXPECT_TRUE(handler.Take().empty());
}

TEST_F(DragPadTest, DraggingBetweenDirectionsReleasesTheOldButtonsFirst) {
  Touch(At(center, 0, 100));
  Move(At(center, 40, 100));   // UpRight: Up goes, then Up and Right come
  Move(At(center, 60, 120));   // still UpRight: nothing
  Move(At(center, 100, 120));  // Right
  Move(At(center, 260, 120));  // Left, straight across
  // Up stays part of the new direction at 40 degrees, yet it is released and pressed again, as a
  // change of direction lets go of all old buttons before pressing the new ones. The move to 60
  // degrees adds no event. 260 degrees is the same as -100, in the Left sector.
  EXPECT_EQ(handler.Take(), (Events{"press Up", "release Up", "press Up", "press Right", "release Up", "release Right",
                                    "press Right", "release Right", "press Left"}));
  EXPECT_EQ(keypad->PressedButtons(), (std::vector<GameCore::GameButton>{GameCore::Left}));
}

TEST_F(DragPadTest, LiftingAnywhereReleasesAndRecentres) {
  auto* image = thumb->GetComponent<Stage::Image>();
  auto rest = engine->GetAssets().Picture("keypad/pad_thumb.svg");
  auto held = engine->GetAssets().Picture("keypad/pad_thumb_held.svg");
  // Both pictures must have loaded, or the texture comparisons would prove nothing.
  ASSERT_TRUE(rest && held);
  EXPECT_EQ(image->GetTexture(), rest);
  Touch(At(center, -90, 100));
  EXPECT_EQ(image->GetTexture(), held);
  Move({2, 2});  // far off the pad, lower left: the drag stays the pad's
  EXPECT_EQ(pad->Direction(), DragDirect::DownLeft);
  Lift({2, 2});
  EXPECT_EQ(image->GetTexture(), rest);
  EXPECT_NEAR(ThumbOffset().x, 0, 1e-3);
  EXPECT_NEAR(ThumbOffset().y, 0, 1e-3);
  // Left is released and pressed again on the way from Left to DownLeft, and the lift then
  // releases both buttons of the diagonal.
  EXPECT_EQ(handler.Take(), (Events{"press Left", "release Left", "press Down", "press Left", "release Down", "release Left"}));
  EXPECT_TRUE(keypad->PressedButtons().empty());
}

TEST_F(DragPadTest, ASecondFingerOnThePadIsIgnored) {
  Touch(At(center, 0, 100));
  engine->Pointers().Press(2, At(center, 180, 100));
  engine->Pointers().Move(2, At(center, 90, 100));
  engine->Pointers().Release(2, At(center, 90, 100));
  // Neither the second finger's moves nor its release may change what the first one holds.
  EXPECT_EQ(pad->Direction(), DragDirect::Up);
  Lift(At(center, 0, 100));
  EXPECT_EQ(handler.Take(), (Events{"press Up", "release Up"}));
}

// The pad measures from where it is at the press: after the window changed size, a touch
// right of the thumb is still Right.
TEST_F(DragPadTest, ResizedWindowMeasuresFromThePadsNewPlace) {
  // The window doubled in size since the pad was set up (until the next frame's camera).
  engine->GetCamera().Set(1080, 1920, {1080, 1920});
  // The shared main camera is overwritten as well, so that both cameras hold the new size.
  Stage::Camera::Main() = engine->GetCamera();
  // Measured again after the change, because the centre kept by the fixture belongs to the old
  // size.
  const Vec2 c = CenterOf(*thumb);
  Touch(c + Vec2{100, 0});
  EXPECT_STREQ(Name(pad->Direction()), "Right");
  Lift(c);
}

class FirstTouchTest : public ControlsFixture {};

// Builds everything by hand instead of using DragPadTest, whose setup already asks the pad for its
// centre. Here the press is the first thing the pad is asked to handle.
TEST_F(FirstTouchTest, StraightUpAsTheVeryFirstTouchPressesUp) {
  ASSERT_TRUE(Load("KeyDragScene"));  // no frame has run, no script has started
  auto* keypad = Named("KeyDragCanvas").GetComponent<Controls::Keypad2Script>();
  keypad->Init();
  RecordingHandler handler;
  keypad->SetHandler(&handler);
  const Vec2 c = CenterOf(*Named("DragButtonLeft").FindChild("Thumb"));
  engine->Pointers().Press(0, c + Vec2{0, 100});
  EXPECT_EQ(handler.Take(), (Events{"press Up"}));
  engine->Pointers().Release(0, c + Vec2{0, 100});
}
