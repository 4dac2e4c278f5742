/*
 * Tests how a touch on an action button is sorted into the Top, Center and Bottom zones and what
 * follows from it. The zone rule is checked first on plain points, then through the buttons of
 * KeyDragScene, where a touch passes from the engine's pointers to the button's script and on
 * through the keypad to a recording handler. The scene tests also follow the highlight and the two
 * half buttons as a finger slides. The last fixture repeats the setup on a wide window, where the
 * turbo button is drawn smaller.
 */
#include "controls/SupperButtonScript.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "controls/Keypad2Script.h"
#include "controls/RectCenter.h"
#include "stage/Node.h"

using Controls::ButtonDirect;
using Controls::SupperButtonScript;
using Stage::Vec2;
using Events = std::vector<std::string>;

namespace {

const char* Name(ButtonDirect d) {
  // The enum starts at -1 with None, so adding 1 gives the index: None is 0 and Bottom, with value
  // 2, is 3. The array has to keep the enum's order.
  static const char* const kNames[] = {"None", "Top", "Center", "Bottom"};
  return kNames[static_cast<int>(d) + 1];
}

}  // namespace

// Boundary points at (-10, 10) and (10, -10): Top needs strictly left of and above the first,
// Bottom right of and below the second or on it, everything else is Center.
TEST(SupperButtonScript, ZonesOfATouch) {
  const Vec2 top{-10, 10}, bottom{10, -10};
  // Both coordinates must pass the boundary: (-11, 11) is Top, while (-10, 11) and (-11, 10) are
  // Center. (-50, -50) is left of the first point but not above it, so it is Center as well.
  const struct {
    Vec2 p;
    ButtonDirect zone;
  } cases[] = {
      {{-50, 50}, ButtonDirect::Top},      {{-11, 11}, ButtonDirect::Top},     {{-10, 11}, ButtonDirect::Center},
      {{-11, 10}, ButtonDirect::Center},   {{0, 0}, ButtonDirect::Center},     {{-50, -50}, ButtonDirect::Center},
      {{50, 50}, ButtonDirect::Center},    {{-50, 0}, ButtonDirect::Center},   {{0, 50}, ButtonDirect::Center},
      {{10, -11}, ButtonDirect::Bottom},   {{50, -50}, ButtonDirect::Bottom},  {{9, -11}, ButtonDirect::Center},
      {{10, -10}, ButtonDirect::Bottom},   {{-10, 10}, ButtonDirect::Center},
  };
  // Comparing names instead of enum values makes a failure print the zone in words.
  for (const auto& c : cases) EXPECT_STREQ(Name(SupperButtonScript::ZoneFor(c.p, top, bottom)), Name(c.zone)) << c.p.x << "," << c.p.y;
}

class ActionButtonTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    ASSERT_TRUE(Load("KeyDragScene"));
    keypad = Named("KeyDragCanvas").GetComponent<Controls::Keypad2Script>();
    keypad->Init();
    keypad->SetHandler(&handler);
  }
  // Plain pointers into the loaded scene, which owns the objects. They are good only as long as
  // that scene is.
  struct Parts {
    Stage::Node* node;
    SupperButtonScript* script;
    Stage::Node *top, *bottom, *highlight;
  };
  Parts Of(const std::string& aName) {
    Stage::Node& n = Named(aName);
    // The child called "SelectButton" is the highlight here, not the Select key, which is a child
    // of the keypad itself.
    return {&n, n.GetComponent<SupperButtonScript>(), n.FindChild("TopButton"), n.FindChild("BottomButton"), n.FindChild("SelectButton")};
  }
  // CenterPos is in the button's own coordinates, while pointers work in screen coordinates, hence
  // the conversion.
  Vec2 CenterOfButton(const Parts& aParts) { return ScreenOf(*aParts.node, aParts.script->CenterPos()); }

  Controls::Keypad2Script* keypad = nullptr;
  RecordingHandler handler{&clock};
};

TEST_F(ActionButtonTest, TheBoundaryPointsLieAThirdOfTheWayToEachEnd) {
  const Parts a = Of("SuperButton");
  const Vec2 t = CenterOf(*a.top), b = CenterOf(*a.bottom), c = CenterOfButton(a);
  // One third of the way from the centre c to the end t is c + (t - c) / 3 = (t + 2c) / 3. With c
  // = 0 and t = 30 the boundary lies at 10.
  EXPECT_NEAR(a.script->TopBoundaryScreen().x, (t.x + 2 * c.x) / 3, 1e-3);
  EXPECT_NEAR(a.script->TopBoundaryScreen().y, (t.y + 2 * c.y) / 3, 1e-3);
  EXPECT_NEAR(a.script->BottomBoundaryScreen().x, (b.x + 2 * c.x) / 3, 1e-3);
  EXPECT_NEAR(a.script->BottomBoundaryScreen().y, (b.y + 2 * c.y) / 3, 1e-3);
  EXPECT_FALSE(a.highlight->ActiveSelf());  // hidden at rest
}

TEST_F(ActionButtonTest, SlidingAcrossZonesOfTheSingleButton) {
  const Parts a = Of("SuperButton");
  auto& p = engine->Pointers();
  p.Press(1, CenterOf(*a.top));
  EXPECT_TRUE(a.highlight->ActiveSelf());
  EXPECT_TRUE(a.top->ActiveSelf() && a.bottom->ActiveSelf());
  // Pressing the top moves the highlight onto it, and both half buttons stay visible.
  EXPECT_NEAR(Controls::RectCenter::Get(*a.highlight).x, a.script->TopPos().x, 1e-3);
  p.Move(1, CenterOfButton(a));  // both
  // In the centre zone the highlight stands for both buttons at once, so the two halves are hidden
  // until the finger leaves that zone.
  EXPECT_FALSE(a.top->ActiveSelf() || a.bottom->ActiveSelf());
  EXPECT_NEAR(Controls::RectCenter::Get(*a.highlight).x, a.script->CenterPos().x, 1e-3);
  p.Move(1, CenterOf(*a.bottom));
  EXPECT_TRUE(a.top->ActiveSelf() && a.bottom->ActiveSelf());
  EXPECT_NEAR(Controls::RectCenter::Get(*a.highlight).y, a.script->BottomPos().y, 1e-3);
  // The place of the lift does not matter: the button of the last zone, B, is released and the
  // look returns to rest.
  p.Release(1, {1, 1});  // lifted far away
  EXPECT_FALSE(a.highlight->ActiveSelf());
  EXPECT_TRUE(a.top->ActiveSelf() && a.bottom->ActiveSelf());
  EXPECT_EQ(a.script->Direction(), ButtonDirect::None);
  // At each change of zone the old button is released before the new one is pressed, so A and AB
  // are never held together.
  EXPECT_EQ(handler.Take(), (Events{"press A", "release A", "press AB", "release AB", "press B", "release B"}));
}

TEST_F(ActionButtonTest, TheTurboButtonRepeatsAndSlidingEndsTheOldTurbo) {
  const Parts r = Of("SuperButtonRepeat");
  auto& p = engine->Pointers();
  p.Press(1, CenterOf(*r.top));
  ASSERT_TRUE(Parked(*keypad, clock, 0));
  clock.AdvanceMs(100);
  ASSERT_TRUE(Parked(*keypad, clock, 1));
  p.Move(1, CenterOfButton(r));  // the old turbo button goes, its timer with it
  // Only the new button is held. The clock does not move after the slide, so ABAB gets no repeat
  // before its release.
  EXPECT_EQ(keypad->PressedButtons(), (std::vector<GameCore::GameButton>{GameCore::ActionABAB}));
  p.Release(1, CenterOfButton(r));
  EXPECT_FALSE(keypad->IsRepeating());
  EXPECT_EQ(handler.Take(), (Events{"press AA", "repeat AA@100", "release AA", "press ABAB", "release ABAB"}));
}

TEST_F(ActionButtonTest, PadAndButtonsWorkTogetherUnderTwoFingers) {
  const Parts a = Of("SuperButton");
  const Vec2 pad = CenterOf(*Named("DragButtonLeft").FindChild("Thumb"));
  auto& p = engine->Pointers();
  // 100 to the right of the thumb's centre presses Right, and the first finger keeps it held while
  // the second one works.
  p.Press(1, pad + Vec2{100, 0});
  p.Press(2, CenterOf(*a.bottom));
  p.Release(2, CenterOf(*a.bottom));
  EXPECT_EQ(keypad->PressedButtons(), (std::vector<GameCore::GameButton>{GameCore::Right}));
  // Lifting at the pad's centre releases Right and presses no other direction on the way.
  p.Release(1, pad);
  EXPECT_EQ(handler.Take(), (Events{"press Right", "press B", "release B", "release Right"}));
}

TEST_F(ActionButtonTest, PortraitCanvasKeepsTheTurboButtonsScale) {
  // Both buttons keep full size on the default canvas; the wide canvas test below expects 0.8 for
  // the turbo button.
  EXPECT_FLOAT_EQ(Named("SuperButtonRepeat").GetRect().LocalScale().x, 1);
  EXPECT_FLOAT_EQ(Named("SuperButton").GetRect().LocalScale().x, 1);
}

class WideCanvasTest : public ControlsFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    // The base runs first, so the wide window size set below holds whatever the base puts there.
    ControlsFixture::Configure(aOptions);
    aOptions.windowWidth = 2400;
    aOptions.windowHeight = 1080;
  }
};

TEST_F(WideCanvasTest, TurboButtonIsDrawnSmallerAndStillMeasuresItsZones) {
  ASSERT_TRUE(Load("KeyDragScene"));
  auto* keypad = Named("KeyDragCanvas").GetComponent<Controls::Keypad2Script>();
  keypad->Init();
  RecordingHandler handler;
  keypad->SetHandler(&handler);
  Stage::Node& repeat = Named("SuperButtonRepeat");
  // Only the turbo button shrinks, equally in both directions; the single button stays at 1.
  EXPECT_FLOAT_EQ(repeat.GetRect().LocalScale().x, 0.8f);
  EXPECT_FLOAT_EQ(repeat.GetRect().LocalScale().y, 0.8f);
  EXPECT_FLOAT_EQ(Named("SuperButton").GetRect().LocalScale().x, 1);
  Stage::Node& bottom = *repeat.FindChild("BottomButton");
  // The press lands on the bottom button as drawn at 0.8. It counts as BB only if the zone
  // boundaries have shrunk along with the picture.
  engine->Pointers().Press(1, CenterOf(bottom));
  engine->Pointers().Release(1, CenterOf(bottom));
  EXPECT_EQ(handler.Take(), (Events{"press BB", "release BB"}));
}
