/*
 * Covers the tables that map pad directions and action zones to game buttons, then the complete
 * drag keypad of KeyDragScene. The fixture finds the Keypad2Script on the canvas node, initialises
 * it and attaches a recording handler. The tests send pointer, key and application events through
 * the engine and compare the recorded events, the held buttons and what the scene shows. Several
 * of them cut a hold short, by losing focus, destroying the canvas, calling Init again or hiding
 * the screen, and check what is left of it.
 */
#include "controls/Keypad2Script.h"

#include <gtest/gtest.h>

#include "ControlsFixture.h"
#include "controls/DragButtonScript.h"
#include "controls/PressedPictureScript.h"
#include "stage/Engine.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/PointerRelay.h"

using Controls::ButtonDirect;
using Controls::DragDirect;
using Controls::Keypad2Script;
using GameCore::GameButton;
using Events = std::vector<std::string>;

TEST(Keypad2Script, GameButtonsOfEachDirectionAndZone) {
  using B = std::vector<GameButton>;
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::None), B{});
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::Up), (B{GameCore::Up}));
  // A diagonal gives two buttons, the vertical one first. Vectors compare in order, so the order
  // is part of what is tested.
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::UpRight), (B{GameCore::Up, GameCore::Right}));
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::Right), (B{GameCore::Right}));
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::DownRight), (B{GameCore::Down, GameCore::Right}));
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::Down), (B{GameCore::Down}));
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::DownLeft), (B{GameCore::Down, GameCore::Left}));
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::Left), (B{GameCore::Left}));
  EXPECT_EQ(Keypad2Script::ButtonsOf(DragDirect::UpLeft), (B{GameCore::Up, GameCore::Left}));
  // A number outside the named directions gives an empty list, the same as None.
  EXPECT_EQ(Keypad2Script::ButtonsOf(static_cast<DragDirect>(8)), B{});
  const struct {
    ButtonDirect zone;
    GameButton single, repeat;
  } zones[] = {{ButtonDirect::None, GameCore::None, GameCore::None},
               {ButtonDirect::Top, GameCore::ActionA, GameCore::ActionAA},
               {ButtonDirect::Center, GameCore::ActionAB, GameCore::ActionABAB},
               {ButtonDirect::Bottom, GameCore::ActionB, GameCore::ActionBB}};
  for (const auto& z : zones) {
    // A zone maps to two buttons, one for the single action button and one for the turbo button:
    // Top is A on the first and AA on the second.
    EXPECT_EQ(Keypad2Script::SingleButtonOf(z.zone), z.single);
    EXPECT_EQ(Keypad2Script::RepeatButtonOf(z.zone), z.repeat);
  }
}

class DragKeypadTest : public ControlsFixture {
 protected:
  void SetUp() override {
    ControlsFixture::SetUp();
    ASSERT_TRUE(Load("KeyDragScene"));
    root = &Named("KeyDragCanvas");
    keypad = root->GetComponent<Keypad2Script>();
    ASSERT_NE(keypad, nullptr);
    // Init comes before SetHandler, so nothing it does can appear in this handler's record.
    keypad->Init();
    keypad->SetHandler(&handler);
  }
  Stage::Node* root = nullptr;
  Keypad2Script* keypad = nullptr;
  RecordingHandler handler{&clock};
};

TEST_F(DragKeypadTest, TheTemplateHoldsEveryNamedObject) {
  // The tests below look these objects up by name and mostly use the result unchecked, so a
  // renamed object is best noticed here.
  for (const char* n : {"DragButtonLeft", "SuperButton", "SuperButtonRepeat", "StartButton", "SelectButton"})
    EXPECT_NE(root->FindChild(n), nullptr) << n;
  for (const char* b : {"SuperButton", "SuperButtonRepeat"})
    for (const char* c : {"TopButton", "BottomButton", "SelectButton"}) EXPECT_NE(root->FindChild(b)->FindChild(c), nullptr) << b << "/" << c;
  EXPECT_NE(root->FindPath("DragButtonLeft")->Child(0), nullptr);  // the thumb
  EXPECT_TRUE(errors.empty());
}

// The Select key and each action button's highlight share the name "SelectButton": only the
// keypad's own child is the key.
TEST_F(DragKeypadTest, TheSelectKeyIsTheKeypadsChildNotAHighlight) {
  Stage::Node* key = root->FindChild("SelectButton");
  Tap(*key);
  EXPECT_EQ(handler.Take(), (Events{"press Select", "release Select"}));
  for (const char* b : {"SuperButton", "SuperButtonRepeat"}) {
    // Without a PointerRelay the highlight takes no touches of its own, so it cannot act as a
    // second Select key.
    Stage::Node* highlight = root->FindChild(b)->FindChild("SelectButton");
    EXPECT_EQ(highlight->GetComponent<Stage::PointerRelay>(), nullptr) << b;
  }
  Stage::Node& single = *root->FindChild("SuperButton");
  engine->Pointers().Press(1, CenterOf(single));  // the highlight shows at the centre
  engine->Pointers().Release(1, CenterOf(single));
  // The finger is lifted where the highlight has just appeared, and the button still gets its
  // release, with no Select event in between.
  EXPECT_EQ(handler.Take(), (Events{"press AB", "release AB"}));
}

TEST_F(DragKeypadTest, StartShowsItsPressedPictureWhileHeldAndSlidingOffReleases) {
  Stage::Node* start = root->FindChild("StartButton");
  auto* image = start->GetComponent<Stage::Image>();
  auto* look = start->GetComponent<Controls::PressedPictureScript>();
  auto rest = engine->GetAssets().Picture("keypad/pill.svg");
  auto pressed = engine->GetAssets().Picture("keypad/pill_pressed.svg");
  ASSERT_TRUE(rest && pressed && look);
  auto& p = engine->Pointers();
  p.Press(1, CenterOf(*start));
  EXPECT_EQ(image->GetTexture(), pressed);
  EXPECT_TRUE(look->ShowsPressed());
  // The touch ends over the drag pad but began on Start, so the pad presses no direction and Start
  // alone is released.
  p.Move(1, CenterOf(*root->FindChild("DragButtonLeft")));
  p.Release(1, CenterOf(*root->FindChild("DragButtonLeft")));
  EXPECT_EQ(image->GetTexture(), rest);
  EXPECT_EQ(handler.Take(), (Events{"press Start", "release Start"}));
}

TEST_F(DragKeypadTest, FocusLossLetsGoOfEveryTouchAndKey) {
  const Stage::Vec2 pad = CenterOf(*root->FindChild("DragButtonLeft")->Child(0));
  // Screen y grows upwards, so a point 100 below the centre of the thumb means Down.
  engine->Pointers().Press(1, pad + Stage::Vec2{0, -100});
  // The second field is true for a key going down and false for one coming up. This key presses A,
  // as the next check shows.
  engine->SendKey(Stage::KeyEvent{"X", true, false, -1});
  EXPECT_EQ(keypad->PressedButtons(), (std::vector<GameButton>{GameCore::Down, GameCore::ActionA}));
  engine->SendAppEvent(Stage::AppEvent::FocusLost);
  EXPECT_TRUE(keypad->PressedButtons().empty());
  EXPECT_FALSE(keypad->IsRepeating());
  // The pad has to forget its direction too, not only the keypad its held buttons, or the two
  // would disagree at the next touch.
  EXPECT_EQ(root->FindChild("DragButtonLeft")->GetComponent<Controls::DragButtonScript>()->Direction(), DragDirect::None);
  engine->SendKey(Stage::KeyEvent{"X", false, false, -1});  // the late release changes nothing
  auto e = handler.Take();
  // Two presses and two releases: a fifth event would mean that the late key release had been
  // reported again.
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0], "press Down");
  EXPECT_EQ(e[1], "press A");
  // Both go; which first depends on the order the engine tells them in.
  EXPECT_TRUE((e[2] == "release Down" && e[3] == "release A") || (e[2] == "release A" && e[3] == "release Down"));
}

TEST_F(DragKeypadTest, DestroyingTheKeypadWithTurboHeldLeavesNoTick) {
  Stage::Node& repeat = *root->FindChild("SuperButtonRepeat");
  // The top zone of the turbo button holds AA, which starts the repeat timer.
  engine->Pointers().Press(1, CenterOf(*repeat.FindChild("TopButton")));
  ASSERT_TRUE(Parked(*keypad, clock, 0));
  clock.AdvanceMs(100);
  ASSERT_TRUE(Parked(*keypad, clock, 1));
  root->Destroy();
  // The timer has ended by the time Destroy returns, a frame before the keypad is freed.
  EXPECT_EQ(clock.Waiters(), 0);
  Step(50);  // frees the keypad
  clock.AdvanceMs(1000);
  Step(50);
  // The finger is still down although its target is gone; lifting it must report nothing.
  engine->Pointers().Release(1, {1, 1});
  // There is no "release AA": destroying the canvas ends the hold without telling the handler.
  EXPECT_EQ(handler.Take(), (Events{"press AA", "repeat AA@100"}));
}

TEST_F(DragKeypadTest, InitAgainStartsFromRest) {
  // Sets an interval other than the default and holds a button, so that Init has both to undo.
  keypad->SetRepeatTime(50);
  keypad->OnKeyPressed(GameCore::Up);
  keypad->Init();  // the owner's screen built anew on the same keypad
  EXPECT_TRUE(keypad->PressedButtons().empty());
  EXPECT_FALSE(keypad->IsRepeating());
  EXPECT_EQ(keypad->RepeatTime(), Controls::Keypad1Script::DEFAULT_REPEAT_TIME);
}

// Another screen covers the play screen: a key let go meanwhile is released, a key pressed
// for the other screen presses nothing.
TEST_F(DragKeypadTest, KeysWhileTheScreenIsHidden) {
  engine->SendKey(Stage::KeyEvent{"Left", true, false, -1});
  Named("Background").SetActive(false);
  // Left went down while the screen was visible, so its release still counts while it is hidden.
  // Otherwise the button would stay held.
  engine->SendKey(Stage::KeyEvent{"Left", false, false, -1});
  engine->SendKey(Stage::KeyEvent{"Return", true, false, -1});
  Named("Canvas").FindChild("Background")->SetActive(true);
  // Return went down while the screen was hidden and so holds nothing; letting it go after the
  // screen is back reports no release either.
  engine->SendKey(Stage::KeyEvent{"Return", false, false, -1});
  EXPECT_EQ(handler.Take(), (Events{"press Left", "release Left"}));
  EXPECT_TRUE(keypad->PressedButtons().empty());
}
