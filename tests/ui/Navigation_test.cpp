/*
 * Checks how the stack of page options and the loaded scenes follow each other as screens are
 * opened alone, opened on top and left again. A request changes the stack at once, while loading
 * and destroying scenes waits for the engine's next frames, so tests look both before and after a
 * Step. The screens record their life events, and comparing the whole list with TakeEvents proves
 * the order as well as the absence of extra events. Smaller tests cover the scene name table, the
 * list and dictionary helpers, toast messages and reloading.
 */
#include <gtest/gtest.h>

#include <thread>

#include "UiFixture.h"
#include "ui/DictionaryExtension.h"
#include "ui/GuideSceneOption.h"
#include "ui/ListExtension.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "ui/SaveLoadGameOption.h"
#include "ui/SceneMapping.h"
#include "ui/SettingGameOption.h"
#include "ui/ToastUtils.h"

using namespace VessaCore;
using Names = std::vector<std::string>;

namespace {

class Navigation : public UiFixture {
 protected:
  // Opens a screen and lets the engine load it.
  void Open(std::shared_ptr<SceneOptionBase> aOption, bool aAlone) {
    Game().GoTo(std::move(aOption), aAlone);
    // Runs two frames, of 17 ms and 3 ms; together they are long enough for one fixed step, in
    // which the new screen can start.
    Step(20);
  }
  std::vector<std::string> LoadedScenes() {
    std::vector<std::string> names;
    // Names come in the order the engine keeps its scenes, which the tests compare as well.
    for (size_t i = 0; i < engine->Scenes().Count(); i++) names.push_back(engine->Scenes().At(i)->Name());
    return names;
  }
};

TEST(SceneMappingTable, EveryIdHasItsSceneAndOthersTheGameList) {
  // The values 4 and -1 have no screen of their own and must fall back to the game list.
  const std::pair<SceneId, const char*> table[] = {
      {SceneId::MAIN_SCENE, "GameScene"},       {SceneId::SETTING_SCENE, "SettingScene"},
      {SceneId::GAMELIST_SCENE, "ListGameScene"}, {SceneId::SAVELOAD_SCENE, "SaveLoadScene"},
      {SceneId::GUIDE_SCENE, "GuideScene"},     {static_cast<SceneId>(4), "ListGameScene"},
      {static_cast<SceneId>(-1), "ListGameScene"}};
  for (auto& [id, name] : table) EXPECT_EQ(SceneMapping::SceneId2SceneName(id), name) << static_cast<int>(id);
  // The name is that of the scene, not of the game passed in.
  EXPECT_EQ(MainSceneOption("2048.nes").Name(), "GameScene");
  EXPECT_EQ(GuideSceneOption().Id(), SceneId::GUIDE_SCENE);
  EXPECT_FALSE(SaveLoadGameOption().CanSave());
  EXPECT_TRUE(SaveLoadGameOption(true).CanSave());
}

TEST(CollectionHelpers, EmptyAndShortListsGiveNull) {
  std::vector<std::shared_ptr<int>> list;
  EXPECT_EQ(ListExtension::LastItem(list), nullptr);
  EXPECT_EQ(ListExtension::PopLast(list), nullptr);
  EXPECT_TRUE(list.empty());
  list.push_back(std::make_shared<int>(1));
  // With a single item there is none before the last, so the result is null and not that item.
  EXPECT_EQ(ListExtension::NearLastItem(list), nullptr);
  EXPECT_EQ(*ListExtension::LastItem(list), 1);
  list.push_back(std::make_shared<int>(2));
  EXPECT_EQ(*ListExtension::NearLastItem(list), 1);
  EXPECT_EQ(*ListExtension::PopLast(list), 2);
  // PopLast removed the item it returned, whereas the lookups before it left the list alone.
  EXPECT_EQ(list.size(), 1u);

  const PageParams params{{PageParam::SaveGame, "slot3.save"}};
  EXPECT_EQ(DictionaryExtension::GetValue(params, PageParam::SaveGame, std::string("none")), "slot3.save");
  EXPECT_EQ(DictionaryExtension::GetValue(params, PageParam::LoadGame, std::string("none")), "none");
}

TEST_F(Navigation, ScreensSeeTheirOptionWhenTheyAreCreated) {
  // The start-up screen is loaded by the app itself: no option.
  ASSERT_TRUE(Load("GameScene"));
  Step(20);
  EXPECT_EQ(TakeEvents(), (Names{"Init GameScene without option", "Start GameScene"}));
  EXPECT_EQ(ScreenOf("GameScene")->Option(), nullptr);

  Open(std::make_shared<ListGameOption>(), true);
  EXPECT_EQ(TakeEvents(), (Names{"Destroy GameScene", "Init ListGameScene with ListGameScene", "Start ListGameScene"}));
  RecordingScreen* list = ScreenOf("ListGameScene");
  ASSERT_NE(list, nullptr);
  // The option and its screen refer to each other, so either can be reached from the other.
  EXPECT_EQ(Game().CurrentOption()->Scene(), list);
  EXPECT_EQ(list->Option(), Game().CurrentOption());
  EXPECT_EQ(list->ScreenObject()->Name(), "Background");
  EXPECT_EQ(Game().CurrentOption()->SceneObject(), engine->Scenes().Get("ListGameScene"));
}

TEST_F(Navigation, AloneReplacesTheStackAndEveryLoadedScreen) {
  Open(std::make_shared<ListGameOption>(), true);
  Open(std::make_shared<SettingGameOption>(), false);
  Open(std::make_shared<GuideSceneOption>(), false);
  ASSERT_EQ(Game().Pages().size(), 3u);
  EXPECT_EQ(LoadedScenes(), (Names{"ListGameScene", "SettingScene", "GuideScene"}));
  TakeEvents();
  // Calls GoTo directly, because Open would run the frames and hide the state in between.
  Game().GoTo(std::make_shared<MainSceneOption>("2048.nes"), true);
  // The stack changes at once, the screens with the next frame.
  ASSERT_EQ(Game().Pages().size(), 1u);
  EXPECT_EQ(LoadedScenes().size(), 3u);
  Step(20);
  EXPECT_EQ(LoadedScenes(), (Names{"GameScene"}));
  // The old screens go from the bottom of the stack to the top, and only then is the new one
  // created.
  EXPECT_EQ(TakeEvents(), (Names{"Destroy ListGameScene", "Destroy SettingScene", "Destroy GuideScene",
                                        "Init GameScene with GameScene", "Start GameScene"}));
  EXPECT_FALSE(Game().CanBack());
}

TEST_F(Navigation, OnTopHidesTheCoveredScreenOnceAndKeepsItRunning) {
  Open(std::make_shared<MainSceneOption>("2048.nes"), true);
  RecordingScreen* game = ScreenOf("GameScene");
  TakeEvents();
  Open(std::make_shared<SettingGameOption>(), false);
  // The covered screen is hidden after the new one is created but before it starts, and just once.
  EXPECT_EQ(TakeEvents(), (Names{"Init SettingScene with SettingScene", "Hide GameScene", "Start SettingScene"}));
  EXPECT_EQ(engine->ActiveScene(), engine->Scenes().Get("SettingScene"));
  EXPECT_FALSE(game->ScreenObject()->ActiveSelf());
  // Searches now find the top screen's objects only.
  EXPECT_EQ(engine->Find("Background")->GetScene()->Name(), "SettingScene");
  // The covered screen still gets its steps.
  const int before = game->updates;
  Step(100);
  // At 50 steps a second, 100 ms hold five; one fewer is accepted so that the test does not depend
  // on where a step falls.
  EXPECT_GE(game->updates, before + 4);
  EXPECT_TRUE(Game().CanBack());
  EXPECT_TRUE(Game().IsBackPageIsMainGame());
}

TEST_F(Navigation, IsBackPageIsMainGameLooksAtTheScreenBelowTheTop) {
  // No frame is run in this test: the answer comes from the stack alone, whether or not the
  // screens have loaded.
  EXPECT_FALSE(Game().IsBackPageIsMainGame());
  Game().GoTo(std::make_shared<MainSceneOption>("2048.nes"), true);
  EXPECT_FALSE(Game().IsBackPageIsMainGame());
  Game().GoTo(std::make_shared<SaveLoadGameOption>(true), false);
  EXPECT_TRUE(Game().IsBackPageIsMainGame());
  Game().GoTo(std::make_shared<GuideSceneOption>(), false);
  // The main game is still in the stack, but two places below the top, and only the page directly
  // below counts.
  EXPECT_FALSE(Game().IsBackPageIsMainGame());
}

TEST_F(Navigation, GoBackShowsTheScreenBelowBeforeHandingItTheResult) {
  Open(std::make_shared<MainSceneOption>("2048.nes"), true);
  Open(std::make_shared<SettingGameOption>(), false);
  RecordingScreen* game = ScreenOf("GameScene");
  TakeEvents();
  Game().GoBack(PageParams{{PageParam::LoadGame, "/data/slot2.save"}});
  // No Step comes before this, so both calls happen inside GoBack. The 0 is the recorded key of
  // PageParam::LoadGame.
  EXPECT_EQ(TakeEvents(), (Names{"Show GameScene", "Back GameScene 0=/data/slot2.save"}));
  EXPECT_TRUE(game->ScreenObject()->ActiveSelf());
  EXPECT_EQ(engine->ActiveScene(), engine->Scenes().Get("GameScene"));
  ASSERT_EQ(Game().Pages().size(), 1u);
  // The left screen is skipped at once and destroyed at the end of the frame.
  EXPECT_EQ(engine->Scenes().Get("SettingScene"), nullptr);
  Step(20);
  EXPECT_EQ(TakeEvents(), (Names{"Destroy SettingScene"}));
  EXPECT_EQ(LoadedScenes(), (Names{"GameScene"}));

  Open(std::make_shared<GuideSceneOption>(), false);
  TakeEvents();
  Game().GoBack();
  // Going back without parameters reaches the screen as null and not as an empty set.
  EXPECT_EQ(TakeEvents(), (Names{"Show GameScene", "Back GameScene null"}));
}

TEST_F(Navigation, GoingBackFromTheOnlyScreenOrNoneOpensTheGameListAlone) {
  // The first pass starts with an empty stack, the second with the main game as its only page.
  for (int stacked : {0, 1}) {
    if (stacked) Open(std::make_shared<MainSceneOption>("2048.nes"), true);
    TakeEvents();
    Game().GoBack(PageParams{{PageParam::SaveGame, "ignored"}});
    ASSERT_EQ(Game().Pages().size(), 1u);
    EXPECT_NE(dynamic_cast<ListGameOption*>(Game().CurrentOption().get()), nullptr);
    Step(20);
    EXPECT_EQ(LoadedScenes(), (Names{"ListGameScene"}));
    // The game list is opened as a new screen, so the parameters given to GoBack must reach
    // nobody.
    for (auto& e : TakeEvents()) EXPECT_EQ(e.find("Back"), std::string::npos) << e;
  }
}

TEST_F(Navigation, AScreenThatCannotLoadLeavesItsOptionAndTheCurrentScreen) {
  Open(std::make_shared<ListGameOption>(), true);
  Open(std::make_shared<SaveLoadGameOption>(false), false);  // no layout for it in the test assets
  // The option is pushed before its scene is loaded, so a failed load leaves a page whose Scene()
  // is null.
  ASSERT_EQ(Game().Pages().size(), 2u);
  EXPECT_EQ(Game().CurrentOption()->Scene(), nullptr);
  EXPECT_EQ(LoadedScenes(), (Names{"ListGameScene"}));
  EXPECT_TRUE(ScreenOf("ListGameScene")->ScreenObject()->ActiveSelf());
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors.back().find("SaveLoadScene"), std::string::npos);
  // Going back from it returns to the list without trouble.
  TakeEvents();
  Game().GoBack();
  // Show is sent although the list was never hidden, so a screen must cope with being shown while
  // it is visible.
  EXPECT_EQ(TakeEvents(), (Names{"Show ListGameScene", "Back ListGameScene null"}));
}

TEST_F(Navigation, OnlyTheLastMessageBeforeAStepIsShownAndAnyThreadMayLeaveOne) {
  Open(std::make_shared<ListGameOption>(), true);
  RecordingScreen* list = ScreenOf("ListGameScene");
  list->ShowMessage("first");
  // Joined at once, so this message is certain to be the later one when the step runs.
  std::thread([list] { list->ShowMessage("Saved!"); }).join();
  EXPECT_EQ(ToastUtils::Toast(), nullptr);  // nothing before the step
  Step(20);
  ASSERT_NE(ToastUtils::GetScript(), nullptr);
  EXPECT_EQ(ToastUtils::GetScript()->Message(), "Saved!");
  // An empty message shows nothing.
  Step(2000);
  // The two seconds before this let the earlier toast run out; otherwise it could still be showing
  // at the check below.
  list->ShowMessage("");
  Step(20);
  EXPECT_FALSE(ToastUtils::GetScript()->IsShowed());
}

TEST_F(Navigation, ADirtyScreenReloadsOnceAtItsNextStep) {
  Open(std::make_shared<ListGameOption>(), true);
  TakeEvents();
  ScreenOf("ListGameScene")->SetDirty();
  Step(100);
  // Five steps pass but only one reload is recorded, so the mark is cleared when it is acted on.
  EXPECT_EQ(TakeEvents(), (Names{"Reload ListGameScene"}));
}

TEST_F(Navigation, ANewEngineStartsWithAnEmptyStack) {
  Open(std::make_shared<ListGameOption>(), true);
  Open(std::make_shared<SettingGameOption>(), false);
  ASSERT_EQ(Game().Pages().size(), 2u);
  // The old engine must be gone first: assigning straight from make_unique would build the new one
  // while the old one still lives.
  engine.reset();
  Stage::EngineOptions o;
  o.audio = false;
  o.clock = &clock;
  o.scripts = &registry;
  o.dataDir = (dir / "data").string();
  engine = std::make_unique<Stage::Engine>(o);
  EXPECT_TRUE(Game().Pages().empty());
  // With an empty stack the current option is null, so callers have to check it before use.
  EXPECT_EQ(Game().CurrentOption(), nullptr);
}

}  // namespace
