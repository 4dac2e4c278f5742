#include <gtest/gtest.h>
#include <unistd.h>

#include "LibraryFixture.h"
#include "game/GameLibrary.h"
#include "game/KIRORom.h"
#include "stage/Button.h"
#include "stage/Image.h"
#include "stage/Preferences.h"
#include "stage/VerticalScrollView.h"
#include "ui/GuideSceneOption.h"
#include "ui/ListGameOption.h"
#include "ui/SettingGameOption.h"
#include "ui/DialogScript.h"
#include "ui/DialogUtils.h"
#include "ui/VessaExtension.h"

using namespace VessaCore;
namespace fs = std::filesystem;

namespace {

class GameListLibrary : public LibraryFixture {
 protected:
  // The list alone with the games in aGames (empty files do: the list does not read them).
  void StartWith(const std::vector<std::string>& aGames) {
    for (const auto& g : aGames) PutGame(g, {1});
    StartApp();
    Run(40);
    ASSERT_NE(List(), nullptr);
  }
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (const auto& p : List()->AllItems()) out.push_back(fs::path(p).filename().string());
    return out;
  }
};

TEST_F(GameListLibrary, FirstStartInstallsTheDefaultGameAndOffersTheTutorialOnce) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  StartApp(true);
  Run(40);
  const auto image = KIROCore::SaveUtils::LoadFile(DefaultGameImage());
  const GameCore::KIRORom rom(*image);
  EXPECT_EQ(KIROCore::SaveUtils::LoadFile((roms / "2048.nes").string()), rom.RomData());
  EXPECT_EQ(KIROCore::SaveUtils::LoadFile((roms / "2048.nes.png").string()), rom.JpgData());
  EXPECT_EQ(KIROCore::SaveUtils::LoadFile((roms / "2048.nes").string()), KIROCore::SaveUtils::LoadFile(DefaultGameCartridge()));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(DialogText("TitleText"), "Tutorial?");
  EXPECT_EQ(DialogText("Description"), "Do you want to watch tutorial\nto know how to add free roms?\nFree, safe, fun!");
  EXPECT_EQ(Stage::Preferences(data.string()).Get("fins"), 1);
  // One game, then 75 empty slots showing the packaged picture "empty".
  EXPECT_EQ(Names(), std::vector<std::string>{"2048.nes"});
  ASSERT_NE(Slot(0), nullptr);
  ASSERT_NE(Slot(75), nullptr);
  EXPECT_EQ(Slot(76), nullptr);
  EXPECT_EQ(PictureOf(Slot(0))->Width(), 256);
  EXPECT_EQ(PictureOf(Slot(1)), PictureOf(Slot(75)));
  EXPECT_GT(PictureOf(Slot(1))->Width(), 1);
  // "Watch" opens the guide over the list.
  TapDialog("Action1Button");
  Run(40);
  EXPECT_EQ(TopScene(), "GuideScene");

  // The next start: no dialog, and a deleted default game stays deleted.
  fs::remove(roms / "2048.nes");
  ASSERT_TRUE(Load("FirstScene"));
  Run(100);
  EXPECT_FALSE(DialogShown());
  EXPECT_FALSE(fs::exists(roms / "2048.nes"));
  EXPECT_TRUE(List()->AllItems().empty());
}

// Without the build's asset folder, so without the packaged default game.
class GameListWithoutDefaultGame : public GameListLibrary {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override { ScreensFixture::Configure(aOptions); }
};

TEST_F(GameListWithoutDefaultGame, AMissingDefaultGameIsNotInstalledAndNotTriedAgain) {
  // Nothing installed, "ex001: " logged, the flag stored all the same.
  StartApp(true);
  Run(40);
  EXPECT_FALSE(fs::exists(roms / "2048.nes"));
  EXPECT_TRUE(Game().IsCreatedDefaultGame());
  bool logged = false;
  for (const auto& e : errors) logged |= e.rfind("ex001: ", 0) == 0;
  EXPECT_TRUE(logged);
  EXPECT_NE(Slot(75), nullptr);
}

TEST_F(GameListLibrary, TheGridFollowsItsGeometryAndListsGamesInNameOrder) {
  StartWith({"zelda.nes", "2048.nes", "mario.nes", "Mario.NES", "mario.nes.png", "b.nes.sram"});
  EXPECT_EQ(Names(), (std::vector<std::string>{"2048.nes", "mario.nes", "zelda.nes"}));
  // 1080 wide: slots of 216x162, 43 apart; x0 = (1080 - 864 - 129) / 2 - 10 = 33.
  EXPECT_EQ(List()->ItemWidth(), 216);
  EXPECT_EQ(List()->ItemHeight(), 162);
  EXPECT_EQ(List()->ItemPadding(), 43);
  const auto pos = [&](int i) { return Slot(i)->GetRect().LocalPosition(); };
  EXPECT_FLOAT_EQ(pos(0).x, 33);
  EXPECT_FLOAT_EQ(pos(0).y, -205);
  EXPECT_FLOAT_EQ(pos(3).x, 33 + 3 * 259);
  EXPECT_FLOAT_EQ(pos(4).x, 33);
  EXPECT_FLOAT_EQ(pos(4).y, -410);
  EXPECT_FLOAT_EQ(pos(75).y, -205 * 19);
  EXPECT_FLOAT_EQ(Slot(0)->GetRect().Width(), 216);
  EXPECT_FLOAT_EQ(Slot(0)->GetRect().Height(), 162);
  EXPECT_FLOAT_EQ(Object("ContentView").GetRect().Height(), 43 * 20 + 162 * 19);
  // A missing picture leaves a blank 1x1 picture; the game is still there.
  EXPECT_EQ(PictureOf(Slot(0))->Width(), 1);
}

TEST_F(GameListLibrary, GamesBeyondTheSlotsAreDarkAndDoNothing) {
  std::vector<std::string> games;
  for (int i = 0; i < 78; i++) games.push_back("g" + std::to_string(100 + i) + ".nes");
  StartWith(games);
  ASSERT_NE(Slot(77), nullptr);
  EXPECT_EQ(Slot(78), nullptr);  // no empty slot
  auto* button = Slot(76)->FindChild("Button")->GetComponent<Stage::Button>();
  EXPECT_FALSE(button->Interactable());
  EXPECT_EQ(Slot(76)->FindChild("Picture")->GetComponent<Stage::Image>()->GetColor(), (Stage::Color{0.1f, 0.1f, 0.1f, 1}));
  EXPECT_TRUE(Slot(75)->FindChild("Button")->GetComponent<Stage::Button>()->Interactable());
}

TEST_F(GameListLibrary, TappingAGameOpensThePlayScreenAloneWithItsName) {
  PutGame("red.nes", RedCartridge());
  StartApp();
  Run(40);
  Game().GoTo(std::make_shared<SettingGameOption>(), false);  // something on the stack
  Run(40);
  TapName("BackButton");
  Run(40);
  TapName("Slot0");
  Run(60);
  ASSERT_EQ(Game().Pages().size(), 1u);
  auto* main = dynamic_cast<MainSceneOption*>(Game().CurrentOption().get());
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->GameName(), "red.nes");
  EXPECT_TRUE(SceneLoaded("GameScene"));
}

TEST_F(GameListLibrary, ManageModeDeletesAGameWithItsFilesAndTheSlotTurnsEmpty) {
  StartWith({"a.nes", "a.nes.png", "a.nes.sram", "b.nes"});
  TapName("ManageButton");
  Run(40);
  EXPECT_TRUE(Toasted(ListGameScriptEx::MANAGE_MESSAGE));
  EXPECT_TRUE(List()->IsManagingMode());
  EXPECT_EQ(TextOf("ManageText"), "Done");
  for (const char* hidden : {"SettingButton", "LoadSaveButton", "GuideButton"}) EXPECT_EQ(engine->Find(hidden), nullptr) << hidden;
  EXPECT_NE(engine->Find("CheckImage"), nullptr);
  EXPECT_GT(Slot(0)->FindChild("Button")->GetComponent<Stage::Image>()->OutlineWidth(), 0);

  TapName("Slot0");
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(DialogText("TitleText"), "Delete?");
  EXPECT_EQ(DialogText("Description"), "This game will be removed\nThis slot will become empty");
  EXPECT_EQ(VessaExtension::FindDeepChild(DialogUtils::Dialog(), "Action1Button")->GetComponent<Stage::Image>()->GetColor(),
            DialogScript::DANGER);
  TapDialog("Action2Button");  // "Cancel"
  EXPECT_TRUE(fs::exists(roms / "a.nes"));
  TapName("Slot0");
  TapDialog("Action1Button");  // "Delete"
  Run(40);
  EXPECT_TRUE(Toasted("Rom Deleted!"));
  for (const char* f : {"a.nes", "a.nes.png", "a.nes.sram"}) EXPECT_FALSE(fs::exists(roms / f)) << f;
  EXPECT_TRUE(fs::exists(roms / "b.nes"));
  // The slot stays where it was, now empty, and manage mode stays on.
  EXPECT_EQ(PictureOf(Slot(0))->Width(), PictureOf(Slot(75))->Width());
  EXPECT_EQ(Slot(0)->FindChild("Button")->GetComponent<Stage::Image>()->OutlineWidth(), 0);
  EXPECT_TRUE(List()->IsManagingMode());
  // Tapping it now ends manage mode and opens the picker.
  TapName("Slot0");
  EXPECT_FALSE(List()->IsManagingMode());
  EXPECT_EQ(TextOf("ManageText"), "Manage");
  Run(40);
  EXPECT_TRUE(Stage::GalleryPicker::IsOpen());
}

TEST_F(GameListLibrary, ADeleteThatFailsKeepsTheGame) {
  StartWith({"a.nes", "a.nes.png"});
  TapName("ManageButton");
  // The cartridge turns into something that cannot be deleted as a file.
  fs::remove(roms / "a.nes");
  fs::create_directories(roms / "a.nes" / "inside");
  TapName("Slot0");
  TapDialog("Action1Button");
  Run(40);
  EXPECT_TRUE(Toasted("Can not delete!"));
  EXPECT_FALSE(Toasted("Rom Deleted!"));
  EXPECT_TRUE(fs::exists(roms / "a.nes.png"));
  // Still a game: another tap asks again.
  TapName("Slot0");
  EXPECT_TRUE(DialogShown());
  EXPECT_EQ(DialogText("TitleText"), "Delete?");
}

TEST_F(GameListLibrary, ImportFromTheGalleryAddsTheGameByteForByte) {
  PutImage("mario.nes.jpg", Cartridge());
  PutPhoto("holiday.jpg");
  PutImage("IMG_0001.jpg", Cartridge());
  StartWith({"zelda.nes"});
  // Items in name order: IMG_0001.jpg, holiday.jpg, mario.nes.jpg. An ordinary photo: nothing at all.
  TapName("Slot1");
  Pick("GalleryItem1");
  EXPECT_TRUE(toasts.empty());
  EXPECT_EQ(Names(), std::vector<std::string>{"zelda.nes"});
  // A ROM image whose name is not NAME.nes.jpg.
  TapName("Slot1");
  Pick("GalleryItem0");
  EXPECT_TRUE(Toasted("This is not NES rom!"));
  // The real thing: added, in name order, both files as they are in the image.
  TapName("Slot1");
  Pick("GalleryItem2");
  EXPECT_TRUE(Toasted("Rom Added!"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"mario.nes", "zelda.nes"}));
  const GameCore::KIRORom rom(*KIROCore::SaveUtils::LoadFile((gallery / "mario.nes.jpg").string()));
  EXPECT_EQ(KIROCore::SaveUtils::LoadFile((roms / "mario.nes").string()), Cartridge());
  EXPECT_EQ(KIROCore::SaveUtils::LoadFile((roms / "mario.nes.png").string()), rom.JpgData());
  EXPECT_EQ(PictureOf(Slot(0))->Width(), 64);
  // Picking nothing.
  toasts.clear();
  lastToast.clear();
  TapName("Slot2");
  Run(40);
  TapName("GalleryBackButton");
  Run(60);
  EXPECT_TRUE(Toasted("Please choose the downloaded image as rom!"));
  // The same image again: still one game.
  TapName("Slot2");
  Pick("GalleryItem2");
  EXPECT_EQ(Names(), (std::vector<std::string>{"mario.nes", "zelda.nes"}));
}

TEST_F(GameListLibrary, AnImportThatCannotBeWrittenSaysSoAndLeavesNothingBehind) {
  PutImage("mario.nes.jpg", Cartridge());
  StartWith({});
  fs::create_directories(roms / "mario.nes.png" / "inside");  // the picture cannot be written
  TapName("Slot0");
  Pick("GalleryItem0");
  EXPECT_TRUE(Toasted("Rom Error!"));
  EXPECT_FALSE(Toasted("Rom Added!"));
  EXPECT_FALSE(fs::exists(roms / "mario.nes"));
  EXPECT_TRUE(List()->AllItems().empty());
}

TEST_F(GameListLibrary, APickedFileAboveTheLimitIsRefusedUnread) {
  StartWith({});
  const fs::path big = gallery / "huge.nes.jpg";
  KIROCore::SaveUtils::SaveFile({0xFF, 0xD8, 0xFF}, big.string(), true);
  ASSERT_EQ(::truncate(big.c_str(), GameCore::GameLibrary::MAX_PICKED_FILE + 1), 0);
  TapName("Slot0");
  Pick("GalleryItem0");
  EXPECT_TRUE(toasts.empty());
  EXPECT_TRUE(List()->AllItems().empty());
  bool logged = false;
  for (const auto& e : errors) logged |= e.find("larger than 64 MiB") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(GameListLibrary, OverThePlayScreenTheListHasOnlyBackGuideAndManage) {
  PutGame("red.nes", RedCartridge());
  Game().SetIsCreatedDefaultGame(true);
  Open("red.nes");
  TapName("GameListButton");
  Run(60);
  ASSERT_NE(List(), nullptr);
  EXPECT_NE(engine->Find("BackButton"), nullptr);
  EXPECT_EQ(engine->Find("SettingButton"), nullptr);
  EXPECT_EQ(engine->Find("LoadSaveButton"), nullptr);
  // Manage mode hides the back button too; leaving it shows it again.
  TapName("ManageButton");
  EXPECT_TRUE(List()->IsManagingMode());
  EXPECT_EQ(engine->Find("BackButton"), nullptr);
  TapName("ManageButton");
  EXPECT_NE(engine->Find("BackButton"), nullptr);
  // Escape with the picker open closes the picker only.
  TapName("Slot1");
  Run(40);
  ASSERT_TRUE(Stage::GalleryPicker::IsOpen());
  engine->SendKey({"Escape", true, false, -1});
  Run(40);
  EXPECT_FALSE(Stage::GalleryPicker::IsOpen());
  EXPECT_EQ(TopScene(), "ListGameScene");
  EXPECT_TRUE(Toasted("Please choose the downloaded image as rom!"));
  // Back on the play screen.
  TapName("BackButton");
  Run(40);
  EXPECT_EQ(TopScene(), "GameScene");
}

}  // namespace
