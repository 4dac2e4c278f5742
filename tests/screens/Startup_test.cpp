#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "game/GameDef.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "util/SaveUtils.h"

using namespace VessaCore;

namespace {

class Startup : public ScreensFixture {};

TEST_F(Startup, WithoutAQuickSaveTheGameListOpensAlone) {
  GameCore::GameDef::SCREEN_W = 1;
  GameCore::GameDef::GAME_EXT = {".zip"};
  StartApp();
  EXPECT_EQ(GameCore::GameDef::SCREEN_W, 256);
  EXPECT_EQ(GameCore::GameDef::SCREEN_H, 240);
  EXPECT_EQ(GameCore::GameDef::SCAN_LENGTH, 256 * 240);
  EXPECT_EQ(GameCore::GameDef::GAME_EXT, std::set<std::string>{".nes"});
  ASSERT_EQ(Game().Pages().size(), 1u);
  EXPECT_NE(dynamic_cast<ListGameOption*>(Game().CurrentOption().get()), nullptr);
  ASSERT_EQ(engine->Scenes().Count(), 1u);
  EXPECT_EQ(engine->Scenes().At(0)->Name(), "ListGameScene");
  EXPECT_NE(engine->Find("ListGameView"), nullptr);
  // A first start: every preference false, nothing written.
  EXPECT_FALSE(Game().SettingSound());
  EXPECT_FALSE(std::filesystem::exists(DataDir() / "preferences.json"));
}

TEST_F(Startup, AQuickSaveResumesThePlayScreenAloneWithItsFullPath) {
  const std::string quick = (DataDir() / "quicksave.save").string();
  ASSERT_TRUE(KIROCore::SaveUtils::SaveFile({1, 2, 3}, quick, true));
  engine->Prefs().SetInt("sound", 1);
  StartApp();
  ASSERT_EQ(Game().Pages().size(), 1u);
  auto* main = dynamic_cast<MainSceneOption*>(Game().CurrentOption().get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GameName(), quick);
  EXPECT_TRUE(Game().SettingSound());  // read before the screen was chosen
  // The play screen arrives with the next issue: its missing layout is reported, nothing breaks.
  bool reported = false;
  for (auto& e : errors) reported |= e.find("GameScene") != std::string::npos;
  EXPECT_TRUE(reported);
  Step(100);
}

}  // namespace
