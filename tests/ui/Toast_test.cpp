#include <gtest/gtest.h>

#include "UiFixture.h"
#include "stage/Image.h"
#include "ui/ListGameOption.h"
#include "ui/SettingGameOption.h"
#include "ui/ToastUtils.h"

using namespace VessaCore;

namespace {

class Toasts : public UiFixture {
 protected:
  void SetUp() override {
    UiFixture::SetUp();
    Game().GoTo(std::make_shared<ListGameOption>(), true);
    Step(20);
  }
  ToastScript* Toast() { return ToastUtils::GetScript(); }
  float Alpha() { return Toast() ? Toast()->Alpha() : -1; }
  // Runs display frames of exactly aFrameMs until aMs have passed.
  void Frames(int aMs, int aFrameMs = 10) {
    for (int t = 0; t < aMs; t += aFrameMs) {
      clock.AdvanceMs(aFrameMs);
      engine->Frame();
    }
  }
};

TEST_F(Toasts, FadesInStaysAndFadesOutOnTheTestClock) {
  ToastUtils::Show("Saved!");
  ASSERT_NE(Toast(), nullptr);
  EXPECT_TRUE(Toast()->HasTask());
  EXPECT_EQ(ToastUtils::Toast()->Parent(), engine->Find("Background"));
  // Time in ms since Show, and the transparency then (frames of 10 ms).
  struct Point {
    int ms;
    float min, max;
    bool showed;
  };
  const Point table[] = {
      {20, 0.0f, 0.1f, true},    // the first step lays it out, the fade starts
      {220, 0.40f, 0.55f, true}, // half-way in
      {450, 1.0f, 1.0f, true},   // fully in
      {1100, 1.0f, 1.0f, true},  // still there near the end of the wait
      {1330, 0.30f, 0.70f, true}, // half-way out
      {1700, 0.0f, 0.0f, false}, // gone
  };
  int now = 0;
  for (const Point& p : table) {
    Frames(p.ms - now);
    now = p.ms;
    EXPECT_GE(Alpha(), p.min) << p.ms << " ms";
    EXPECT_LE(Alpha(), p.max) << p.ms << " ms";
    EXPECT_EQ(Toast()->IsShowed(), p.showed) << p.ms << " ms";
  }
  // It has left its screen and does nothing more.
  EXPECT_EQ(ToastUtils::Toast()->Parent(), nullptr);
  EXPECT_FALSE(Toast()->IsAnimating());
}

TEST_F(Toasts, TheBackgroundIsTheTextsPreferredSizePlusTheMargin) {
  ToastUtils::Show("Click to delete rom\nand take back free slot!");
  Step(20);
  Stage::Node* toast = ToastUtils::Toast();
  auto* text = toast->FindChild("Text")->GetComponent<Stage::Text>();
  EXPECT_EQ(text->GetText(), "Click to delete rom\nand take back free slot!");
  EXPECT_FLOAT_EQ(toast->GetRect().Width(), text->PreferredWidth() + 5);
  EXPECT_FLOAT_EQ(toast->GetRect().Height(), text->PreferredHeight() + 5);
  EXPECT_GT(text->PreferredHeight(), 2 * 42);  // two lines
  // Its position (the pivot) is the middle of the screen.
  const Stage::Vec3 w = toast->WorldPosition();
  EXPECT_NEAR(w.x, 0, 0.01);
  EXPECT_NEAR(w.y, 0, 0.01);
}

TEST_F(Toasts, ANewMessageReplacesTheShownOneFromAFadeIn) {
  ToastUtils::Show("First");
  Frames(800);
  ASSERT_FLOAT_EQ(Alpha(), 1);
  ToastUtils::Show("Second");
  EXPECT_FALSE(Toast()->IsAnimating());  // the running animation is stopped at once
  Frames(20);
  EXPECT_EQ(TextOf(ToastUtils::Toast()->FindChild("Text")), "Second");
  EXPECT_LT(Alpha(), 0.1f);
  // It gets its whole time again: still fully shown 1.1 s after the replacement.
  Frames(1080);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  Frames(600);
  EXPECT_FALSE(Toast()->IsShowed());
}

TEST_F(Toasts, WithoutABackgroundTheMessageIsDropped) {
  ASSERT_TRUE(Load("BareScene"));
  ToastUtils::Show("Nobody sees this");
  EXPECT_EQ(ToastUtils::Toast(), nullptr);
  Step(100);
  EXPECT_EQ(ToastUtils::Toast(), nullptr);
}

TEST_F(Toasts, ShowErrorOnlyLogs) {
  ToastUtils::ShowError("x");
  EXPECT_EQ(ToastUtils::Toast(), nullptr);
  ASSERT_FALSE(logs.empty());
  EXPECT_EQ(logs.back(), "x");
}

TEST_F(Toasts, HidingOrShowingAScreenHidesAShownToast) {
  ToastUtils::Show("Loaded!");
  Frames(500);
  ASSERT_TRUE(Toast()->IsShowed());
  Game().GoTo(std::make_shared<SettingGameOption>(), false);  // covers the list: HideOrShow(false)
  Step(20);
  EXPECT_FALSE(Toast()->IsShowed());
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_FALSE(Toast()->IsAnimating());
}

TEST_F(Toasts, AToastDestroyedWithItsScreenIsBuiltAgainUnderTheNextOne) {
  ToastUtils::Show("One");
  Step(20);
  Game().GoTo(std::make_shared<SettingGameOption>(), true);
  Step(20);
  EXPECT_EQ(ToastUtils::Toast(), nullptr);
  ToastUtils::Show("Two");
  ASSERT_NE(ToastUtils::Toast(), nullptr);
  EXPECT_EQ(ToastUtils::Toast()->GetScene()->Name(), "SettingScene");
}

TEST_F(Toasts, SingleFadesTakeOneSecond) {
  ToastUtils::Show("Fade");
  Step(20);
  Toast()->ForceHide();
  Toast()->DoFadeIn();
  Frames(500);
  EXPECT_NEAR(Alpha(), 0.5f, 0.05f);
  Frames(520);
  EXPECT_FLOAT_EQ(Alpha(), 1);
  Toast()->DoFadeOut();
  Frames(500);
  EXPECT_NEAR(Alpha(), 0.5f, 0.05f);
  Frames(520);
  EXPECT_FLOAT_EQ(Alpha(), 0);
  EXPECT_FALSE(Toast()->IsShowed());
  EXPECT_NE(ToastUtils::Toast()->Parent(), nullptr);  // a single fade does not detach
}

}  // namespace
