#include <gtest/gtest.h>

#include "ScreensFixture.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "util/SaveUtils.h"

using namespace VessaCore;

namespace {

class Startup : public ScreensFixture {};

TEST_F(Startup, WithoutAQuickSaveTheGameListOpensAlone) {
  StartApp();
  ASSERT_EQ(Game().Pages().size(), 1u);
  EXPECT_NE(dynamic_cast<ListGameOption*>(Game().CurrentOption().get()), nullptr);
  ASSERT_EQ(engine->Scenes().Count(), 1u);
  EXPECT_EQ(engine->Scenes().At(0)->Name(), "ListGameScene");
  EXPECT_NE(engine->Find("ListGameView"), nullptr);
  // A first start: the sound is off; the only preference written is the game list's note
  // that it installed the default game.
  EXPECT_FALSE(Game().SettingSound());
  EXPECT_TRUE(Game().IsCreatedDefaultGame());
  EXPECT_EQ(PrefsOnDisk().find("sound"), std::string::npos);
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
