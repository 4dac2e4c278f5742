#include <gtest/gtest.h>

#include <chrono>
#include <thread>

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
  ASSERT_TRUE(Load("FirstScene")) << (errors.empty() ? "" : errors.back());
  MainSceneOption* main = nullptr;
  for (int ms = 0; !main && ms < 500; ms += 10) {
    Step(10);
    main = dynamic_cast<MainSceneOption*>(Game().CurrentOption().get());
  }
  ASSERT_NE(main, nullptr);
  ASSERT_EQ(Game().Pages().size(), 1u);
  EXPECT_EQ(main->GameName(), quick);
  EXPECT_TRUE(Game().SettingSound());  // read before the screen was chosen
  // These bytes are no snapshot: the play screen says so and the game list opens alone; the
  // file stays.
  for (int ms = 0; TopScene() != "ListGameScene" && ms < 5000; ms += 20) {
    Step(20);
    std::this_thread::sleep_for(std::chrono::milliseconds(1));  // the file is read on a worker thread
  }
  EXPECT_EQ(TopScene(), "ListGameScene");
  EXPECT_EQ(Game().Pages().size(), 1u);
  EXPECT_TRUE(std::filesystem::exists(quick));
}

}  // namespace
