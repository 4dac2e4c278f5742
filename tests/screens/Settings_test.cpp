/*
 * Opens the settings screen from the game list and checks its toggles, its links and the way back.
 * Taps change KIROGame's state, the preferences file, the page stack or the platform's last URL
 * and clipboard, and the tests read the result there. Step() lets scene changes and toasts take
 * effect, so checks made before it cover what must happen at once.
 */
#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "stage/Preferences.h"
#include "ui/SettingGameOption.h"

using namespace VessaCore;

namespace {

class Settings : public ScreensFixture {
 protected:
  // The game list, then the settings screen on top through its button.
  void OpenSettings() {
    StartApp();
    TapName("SettingButton");
    Step(40);
    ASSERT_EQ(TopScene(), "SettingScene");
  }
  // Reads through a new Preferences object on the data folder, so the answer comes from disk and
  // not from the engine's own copy; it is empty when the key was not stored.
  std::optional<int> StoredSound() { return Stage::Preferences(DataDir().string()).Get("sound"); }
};

TEST_F(Settings, OpeningShowsTheSoundPreferenceAndWritesNothing) {
  for (bool sound : {true, false}) {
    engine->Prefs().SetInt("sound", sound ? 1 : 0);
    std::filesystem::remove(DataDir() / "preferences.json");  // any write would bring it back
    // The file is gone, so Preload takes the sound from the engine's preferences in memory.
    Game().Preload();
    Game().GoTo(std::make_shared<SettingGameOption>(), true);
    Step(40);
    EXPECT_EQ(ToggleOf("SoundToggle")->IsOn(), sound);
    EXPECT_EQ(ToggleOf("ModeToggle")->IsOn(), sound);  // it follows the sound preference
    EXPECT_FALSE(std::filesystem::exists(DataDir() / "preferences.json"));
    EXPECT_EQ(ToastText(), "");
  }
}

TEST_F(Settings, TheSoundToggleWritesSoundAtOnce) {
  OpenSettings();
  TapName("SoundToggle");
  // The sound is off on a fresh start, so the first tap turns it on.
  EXPECT_TRUE(ToggleOf("SoundToggle")->IsOn());
  EXPECT_TRUE(Game().SettingSound());
  EXPECT_EQ(StoredSound(), 1);  // before any further frame
  TapName("SoundToggle");
  EXPECT_FALSE(Game().SettingSound());
  EXPECT_EQ(StoredSound(), 0);
  EXPECT_NE(PrefsOnDisk().find("\"sound\": 0"), std::string::npos);
}

TEST_F(Settings, TheModeToggleOnlyShowsAMessageAtTheNextStep) {
  OpenSettings();
  TapName("ModeToggle");
  EXPECT_EQ(ToastText(), "");  // not yet: messages wait for the screen's next step
  Step(20);
  EXPECT_EQ(ToastText(), "I am working on it!");
  EXPECT_EQ(PrefsOnDisk().find("sound"), std::string::npos);  // no preference behind it
  // It shows on the settings screen, over its controls.
  EXPECT_EQ(ToastUtils::Toast()->GetScene()->Name(), "SettingScene");
  TapName("ModeToggle");
  Step(20);
  EXPECT_EQ(ToastText(), "I am working on it!");
}

TEST_F(Settings, BackReturnsToTheGameListWhichIsShownAgain) {
  OpenSettings();
  // The list's scene stays loaded under the settings; only its background is inactive.
  EXPECT_FALSE(Shown("ListGameScene"));
  TapName("BackButton");
  EXPECT_TRUE(Shown("ListGameScene"));
  Step(40);
  EXPECT_EQ(TopScene(), "ListGameScene");
  EXPECT_EQ(engine->Scenes().Get("SettingScene"), nullptr);
  EXPECT_EQ(Game().Pages().size(), 1u);
}

TEST_F(Settings, TheGuideOpensOnTopAndItsBackReturnsToTheSettings) {
  OpenSettings();
  TapName("GuideButton");
  Step(40);
  EXPECT_EQ(TopScene(), "GuideScene");
  EXPECT_FALSE(Shown("SettingScene"));
  // The list, the settings and the guide; Back removes just the top one.
  EXPECT_EQ(Game().Pages().size(), 3u);
  TapName("BackButton");
  Step(40);
  EXPECT_EQ(TopScene(), "SettingScene");
  EXPECT_TRUE(Shown("SettingScene"));
  EXPECT_FALSE(Shown("ListGameScene"));
}

TEST_F(Settings, ThePrivacyButtonOpensThePrivacyPage) {
  OpenSettings();
  TapName("PrivacyButton");
  EXPECT_EQ(engine->GetPlatform().LastUrl(), PELINOR_PRIVACY_URL);
}

TEST_F(Settings, TheGuideScreensButtonsUseTheBuildsAddresses) {
  OpenSettings();
  TapName("GuideButton");
  Step(40);
  EXPECT_EQ(TextOf("AddressText"), PELINOR_ROMS_URL);
  TapName("CopyButton");
  EXPECT_EQ(engine->GetPlatform().LastClipboard(), PELINOR_ROMS_URL);
  TapName("VideoButton");
  EXPECT_EQ(engine->GetPlatform().LastUrl(), PELINOR_VIDEO_URL);
  // The video address was the last one opened, so finding the ROMs address now proves this button
  // opened it.
  TapName("OpenBrowserButton");
  EXPECT_EQ(engine->GetPlatform().LastUrl(), PELINOR_ROMS_URL);
}

}  // namespace
