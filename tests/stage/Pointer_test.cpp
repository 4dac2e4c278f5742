#include "stage/PointerRouter.h"

#include "StageFixture.h"
#include "stage/Button.h"
#include "stage/GroupAlpha.h"
#include "stage/PointerRelay.h"
#include "stage/Toggle.h"
#include "stage/VerticalScrollView.h"

using namespace Stage;

class Pointers : public StageFixture {
 protected:
  void SetUp() override {
    StageFixture::SetUp();
    ASSERT_TRUE(Load("TestScene"));
    ok = engine->Find("OkButton");
    button = ok->GetComponent<Button>();
    button->AddListener([this] { clicks++; });
  }
  PointerRouter& router() { return engine->Pointers(); }
  Node* ok = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

TEST_F(Pointers, PressSlideOffReleaseReleasesWithoutClick) {
  const Vec2 c = CenterOf(*ok);
  router().Press(0, c);
  EXPECT_TRUE(button->IsPressed());
  router().Move(0, c + Vec2{0, 300});  // off the button, onto the background
  EXPECT_TRUE(button->IsPressed());    // still held: the press belongs to it
  router().Release(0, c + Vec2{0, 300});
  EXPECT_FALSE(button->IsPressed());
  EXPECT_EQ(clicks, 0);
  // Sliding off and back on before the release still clicks.
  router().Press(0, c);
  router().Move(0, c + Vec2{0, 300});
  router().Move(0, c + Vec2{5, 0});
  router().Release(0, c + Vec2{5, 0});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Pointers, ReleaseGoesToTheOwnerNotToWhatLiesBelow) {
  Node* pad = engine->Find("Pad");
  auto* relay = pad->GetComponent<PointerRelay>();
  std::vector<std::string> seen;
  relay->AddPressed([&](const PointerEvent& e) { seen.push_back("pressed " + std::to_string(e.pointerId)); });
  relay->AddDragged([&](const PointerEvent&) { seen.push_back("dragged"); });
  relay->AddReleased([&](const PointerEvent& e) { seen.push_back("released " + std::to_string(e.pointerId)); });
  // Pointer 1 holds the pad and wanders over the OK button; pointer 0 taps the button meanwhile.
  router().Press(1, CenterOf(*pad));
  router().Move(1, CenterOf(*ok));
  Tap(*ok, 0);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(router().IsDown(1));
  router().Release(1, CenterOf(*ok));
  EXPECT_EQ(clicks, 1);  // releasing the pad's pointer over the button does not click it
  EXPECT_EQ(seen, (std::vector<std::string>{"pressed 1", "dragged", "released 1"}));
  EXPECT_EQ(router().DownCount(), 0u);
}

TEST_F(Pointers, TwoFingersOnTwoTargets) {
  Node* pad = engine->Find("Pad");
  auto* relay = pad->GetComponent<PointerRelay>();
  int padReleases = 0;
  relay->AddReleased([&](const PointerEvent&) { padReleases++; });
  router().Press(3, CenterOf(*pad));
  router().Press(4, CenterOf(*ok));
  EXPECT_EQ(relay->HeldCount(), 1);
  EXPECT_TRUE(button->IsPressed());
  router().Release(4, CenterOf(*ok));
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(padReleases, 0);
  EXPECT_EQ(relay->HeldCount(), 1);
  router().Release(3, CenterOf(*pad));
  EXPECT_EQ(padReleases, 1);
}

TEST_F(Pointers, HiddenDisabledAndCoveredTargets) {
  const Vec2 c = CenterOf(*ok);
  ok->SetActive(false);
  Tap(*ok);
  EXPECT_EQ(clicks, 0);
  ok->SetActive(true);
  button->SetInteractable(false);
  Tap(*ok);
  EXPECT_EQ(clicks, 0);
  button->SetInteractable(true);
  auto* group = engine->Find("Background")->AddComponent<GroupAlpha>();
  group->SetInteractable(false);
  Tap(*ok);
  EXPECT_EQ(clicks, 0);
  group->SetInteractable(true);
  // A dialog covering the screen takes the press; with its pointers passing through, not.
  Node* cover = engine->Instantiate("Prefabs/SmallDialog", engine->Find("Background"));
  router().Press(0, c);
  router().Release(0, c);
  EXPECT_EQ(clicks, 0);
  cover->AddComponent<GroupAlpha>()->SetBlocksPointers(false);
  router().Press(0, c);
  router().Release(0, c);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(router().HitTest({-5, -5}), nullptr);
}

TEST_F(Pointers, ToggleFlipsOnClickAndTellsListeners) {
  auto* toggle = engine->Find("Switch")->GetComponent<Toggle>();
  std::vector<bool> changes;
  toggle->AddListener([&](bool on) { changes.push_back(on); });
  Tap(*engine->Find("Switch"));
  Tap(*engine->Find("Switch"));
  toggle->SetIsOn(false);  // already off: nothing to tell
  toggle->SetIsOnWithoutNotify(true);
  EXPECT_EQ(changes, (std::vector<bool>{true, false}));
  EXPECT_TRUE(toggle->IsOn());
}

TEST_F(Pointers, ScrollViewTakesDragsFromItsButtonsAndClipsThem) {
  auto items = engine->FindAll("Item");
  ASSERT_EQ(items.size(), 2u);
  auto* first = items[0]->GetComponent<Button>();
  int itemClicks = 0;
  first->AddListener([&] { itemClicks++; });
  auto* view = engine->Find("List")->GetComponent<VerticalScrollView>();
  EXPECT_FLOAT_EQ(view->MaxOffset(), 800);
  // The second item lies below the view: clipped, so a press there hits nothing of it.
  EXPECT_NE(router().HitTest(CenterOf(*items[1])), items[1]);
  // Drag up by 100 pixels starting on the first item: the view scrolls, the item does not click.
  const Vec2 c = CenterOf(*items[0]);
  router().Press(0, c);
  for (int i = 1; i <= 10; i++) router().Move(0, c + Vec2{0, 10.0f * i});
  router().Release(0, c + Vec2{0, 100});
  EXPECT_EQ(itemClicks, 0);
  EXPECT_FALSE(first->IsPressed());
  EXPECT_NEAR(view->Offset(), 200, 0.01);  // 100 pixels at 0.5 pixels per unit
  // Scrolling into view brings the second item inside, and the wheel scrolls back.
  view->ScrollIntoView(*items[1]);
  EXPECT_FLOAT_EQ(view->Offset(), 700);  // its lower edge (1100 below the top) at the view's (400)
  EXPECT_EQ(router().HitTest(CenterOf(*items[1])), items[1]);
  router().Wheel(CenterOf(*engine->Find("List")), -100);
  EXPECT_FLOAT_EQ(view->Offset(), 0);
  // A tap without movement still clicks an item inside the view.
  Tap(*items[0]);
  EXPECT_EQ(itemClicks, 1);
}
