/*
 * Checks which top bar buttons the game list has, alone or over another screen, and how its guide
 * dialog opens, closes and remembers being switched off. The tests tap objects by name, then look
 * at the node tree, the current dialog or the stored preferences. After a change of screen they
 * step the engine before looking anything up.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "stage/Preferences.h"
#include "ui/DialogScript.h"
#include "ui/DialogUtils.h"
#include "ui/ListGameOption.h"
#include "ui/SettingGameOption.h"
#include "ui/VessaExtension.h"

using namespace VessaCore;

namespace {

class GameList : public ScreensFixture {
 protected:
  bool DialogShown() { return DialogUtils::Dialog() && DialogUtils::Dialog()->ActiveInHierarchy(); }
  // The dialog pointer is passed on unchecked, so the tests assert DialogShown() before they ask
  // for a part.
  Stage::Node* DialogPart(const std::string& aName) { return VessaExtension::FindDeepChild(DialogUtils::Dialog(), aName); }
};

TEST_F(GameList, AloneItShowsItsTopBarWithoutTheBackButton) {
  StartApp();
  for (const char* name : {"LoadSaveButton", "SettingButton", "ManageButton", "GuideButton", "ListGameView", "ContentView"})
    EXPECT_NE(engine->Find(name), nullptr) << name;
  EXPECT_EQ(engine->Find("BackButton"), nullptr);
  Stage::Node& manage = Object("ManageButton");
  EXPECT_TRUE(VessaExtension::FindDeepChild(&manage, "Image")->ActiveSelf());
  EXPECT_FALSE(VessaExtension::FindDeepChild(&manage, "CheckImage")->ActiveSelf());
  EXPECT_EQ(TextOf(VessaExtension::FindDeepChild(&manage, "ManageText")), "Manage");
  // The list fills the canvas below the top bar: 1920 - (120 + 20) - 10.
  EXPECT_FLOAT_EQ(Object("ListGameView").GetRect().Height(), 1770);
}

TEST_F(GameList, OverAnotherScreenOnlyBackGuideAndManageAreThere) {
  StartApp();
  TapName("SettingButton");
  Step(40);
  // With false the settings screen stays underneath, which is why there is a back button and why
  // it leads to SettingScene.
  Game().GoTo(std::make_shared<ListGameOption>(), false);
  Step(40);
  EXPECT_NE(engine->Find("BackButton"), nullptr);
  EXPECT_EQ(engine->Find("SettingButton"), nullptr);
  EXPECT_EQ(engine->Find("LoadSaveButton"), nullptr);
  EXPECT_NE(engine->Find("GuideButton"), nullptr);
  EXPECT_NE(engine->Find("ManageButton"), nullptr);
  TapName("BackButton");
  Step(40);
  EXPECT_EQ(TopScene(), "SettingScene");
}

TEST_F(GameList, TheGuideButtonAsksOnceUntilSwitchedOffAndOpensThePage) {
  StartApp();
  TapName("GuideButton");
  // The page opens with the tap itself, before the dialog is answered.
  EXPECT_EQ(engine->GetPlatform().LastUrl(), PELINOR_ROMS_URL);
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(TextOf(DialogPart("TitleText")), "Had you downloaded rom?");
  EXPECT_FLOAT_EQ(DialogPart("MainDialog")->GetRect().Height(), 280);  // one line break
  // "OK!" closes only.
  Tap(*DialogPart("Action1Button"));
  EXPECT_FALSE(DialogShown());
  // The flag turns true once the question is switched off; false here means that the next tap asks
  // again.
  EXPECT_FALSE(Game().IsShowIntro1Dlg());

  TapName("GuideButton");
  ASSERT_TRUE(DialogShown());
  Tap(*DialogPart("Action2Button"));  // "Not show me again!"
  EXPECT_FALSE(DialogShown());
  EXPECT_TRUE(Game().IsShowIntro1Dlg());
  // Read through a separate Preferences object on the data folder, so the choice must have been
  // stored there.
  EXPECT_EQ(Stage::Preferences(DataDir().string()).Get("fii1"), 1);

  // Replaces the last address, or the final check would pass on the page opened by the earlier
  // taps.
  engine->GetPlatform().OpenUrl("about:blank");
  TapName("GuideButton");
  EXPECT_FALSE(DialogShown());
  EXPECT_EQ(engine->GetPlatform().LastUrl(), PELINOR_ROMS_URL);
}

TEST_F(GameList, TheDialogsCloseButtonClosesIt) {
  StartApp();
  TapName("GuideButton");
  ASSERT_TRUE(DialogShown());
  Tap(*DialogPart("CancelButton"));
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(Game().IsShowIntro1Dlg());
}

}  // namespace
