/*
 * Taps through the save slots screen on the headless engine, reached either from the game list or
 * from the play screen, and checks what each slot shows and does. The fixture puts red.nes in
 * place first; most tests then open the slots over the play screen, and those that need a filled
 * slot save into it through the same taps a player makes. A save or load finishes some frames
 * after the tap, so the tests wait for its toast before they look at files. The last two tests
 * compare the slots' places with a SaveSlotGrid built for the same area.
 */
#include <gtest/gtest.h>

#include "LibraryFixture.h"
#include "screens/SaveSlotGrid.h"
#include "stage/Button.h"
#include "stage/VerticalScrollView.h"
#include "ui/SaveLoadGameOption.h"

using namespace VessaCore;
namespace fs = std::filesystem;

namespace {

// SaveSlot() and Slots() give null while the screen has no such object, which the tests use to
// check absence. ButtonOf() and TintOf() follow their pointers unchecked, so the slot must be
// there.
class SaveSlots : public LibraryFixture {
 protected:
  void SetUp() override {
    LibraryFixture::SetUp();
    PutGame("red.nes", RedCartridge());
    // With the default game counted as created, the list opens without installing it.
    Game().SetIsCreatedDefaultGame(true);
  }
  Stage::Node* SaveSlot(int i) { return engine->Find("SaveSlot" + std::to_string(i)); }
  SaveGameScript* Slots() {
    Stage::Node* n = engine->Find("SaveGameScript");
    return n ? n->GetComponent<SaveGameScript>() : nullptr;
  }
  Stage::Button* ButtonOf(Stage::Node* aSlot) { return aSlot->FindChild("Button")->GetComponent<Stage::Button>(); }
  Stage::Color TintOf(Stage::Node* aSlot) { return aSlot->FindChild("Picture")->GetComponent<Stage::Image>()->GetColor(); }
  // The play screen with red.nes, then its save slots screen over it.
  void OpenFromPlay() {
    Open("red.nes");
    ASSERT_TRUE(RunFrames(3));
    TapName("SaveLoadButton");
    Run(60);
    ASSERT_EQ(TopScene(), "SaveLoadScene");
  }
  // Saves red.nes into slot aSlot through the screen.
  void SaveInto(int aSlot) {
    OpenFromPlay();
    TapShown(SaveSlot(aSlot));
    // A blank slot saves at once, while a filled one asks first; handling both lets a test save
    // into any slot.
    if (DialogShown()) TapDialog("Action1Button");
    ASSERT_TRUE(RunUntil([&] { return Toasted("Saved!"); }));
  }
};

TEST_F(SaveSlots, FromTheListWithoutSavesOnlyTheNoDataPicture) {
  StartApp();
  Run(40);
  TapName("LoadSaveButton");
  Run(60);
  ASSERT_EQ(TopScene(), "SaveLoadScene");
  EXPECT_NE(engine->Find("NoDataImage"), nullptr);
  EXPECT_EQ(SaveSlot(0), nullptr);
  EXPECT_FALSE(Slots()->CanSave());
  TapName("BackButton");
  Run(40);
  EXPECT_EQ(TopScene(), "ListGameScene");
}

TEST_F(SaveSlots, FromThePlayScreenABlankSlotSavesAtOnceUnderItsBareName) {
  OpenFromPlay();
  EXPECT_EQ(engine->Find("NoDataImage"), nullptr);
  for (int i = 0; i < SaveGameScript::TOTAL_GAME; i++) ASSERT_NE(SaveSlot(i), nullptr) << i;
  // Slots count from 0, so index 10 would be an eleventh.
  EXPECT_EQ(SaveSlot(10), nullptr);
  TapShown(SaveSlot(4));
  EXPECT_FALSE(DialogShown());
  Run(40);
  EXPECT_EQ(TopScene(), "GameScene");
  ASSERT_TRUE(RunUntil([&] { return Toasted("Saved!"); }));
  EXPECT_TRUE(Exists("slot4.save"));
  EXPECT_TRUE(Exists("slot4.save.png"));
}

TEST_F(SaveSlots, AFilledSlotShowsItsPictureUprightAndAsksSaveOrLoad) {
  SaveInto(2);
  TapName("SaveLoadButton");
  Run(60);
  // The picture as stored: row 0 at the top.
  const auto stored = KIROCore::ImageCodec::Decode(*KIROCore::SaveUtils::LoadFile(SavePath("slot2.save.png")));
  ASSERT_TRUE(stored);
  const auto shown = PictureOf(SaveSlot(2));
  ASSERT_EQ(shown->Width(), 256);
  EXPECT_EQ(shown->ToRGBA(), stored->rgba);
  // Equal pixels alone would not prove it upright, as a negative y scale would still mirror it.
  EXPECT_GT(SaveSlot(2)->GetRect().LocalScale().y, 0);

  TapShown(SaveSlot(2));
  ASSERT_TRUE(DialogShown());
  EXPECT_EQ(DialogText("TitleText"), "Save/Load");
  // The dialog blocks the whole grid: the tapped slot 2 and the blank slots 0 and 9 alike.
  for (int i : {0, 2, 9}) {
    EXPECT_FALSE(ButtonOf(SaveSlot(i))->Interactable()) << i;
    EXPECT_EQ(TintOf(SaveSlot(i)), SaveGameScript::DISABLED_TINT) << i;
  }
  TapDialog("CancelButton");
  EXPECT_FALSE(DialogShown());
  for (int i : {0, 2, 9}) EXPECT_TRUE(ButtonOf(SaveSlot(i))->Interactable()) << i;
  EXPECT_EQ(TintOf(SaveSlot(2)), Stage::Color::White());

  // "Load" goes back to the play screen, which restores the save.
  toasts.clear();
  lastToast.clear();
  TapShown(SaveSlot(2));
  TapDialog("Action2Button");
  Run(40);
  EXPECT_EQ(TopScene(), "GameScene");
  EXPECT_TRUE(RunUntil([&] { return Toasted("Loaded!"); }));
}

TEST_F(SaveSlots, FromTheListAFilledSlotStartsThePlayScreenAloneAndABlankOneDoesNothing) {
  SaveInto(6);
  // A quick save left by the play screen would make FirstScene resume the game instead of opening
  // the list.
  fs::remove(data / "quicksave.save");
  ASSERT_TRUE(Load("FirstScene"));
  Run(100);
  ASSERT_EQ(TopScene(), "ListGameScene");
  TapName("LoadSaveButton");
  Run(60);
  EXPECT_FALSE(Slots()->CanSave());
  // With no running game to save, a blank slot gets no listener at all, so the tap below has
  // nothing to call.
  EXPECT_EQ(ButtonOf(SaveSlot(0))->ListenerCount(), 0u);
  EXPECT_EQ(TintOf(SaveSlot(0)), SaveGameScript::BLANK_TINT);
  TapShown(SaveSlot(0));
  Run(40);
  EXPECT_EQ(TopScene(), "SaveLoadScene");
  TapShown(SaveSlot(6));
  Run(40);
  ASSERT_EQ(Game().Pages().size(), 1u);
  auto* main = dynamic_cast<MainSceneOption*>(Game().CurrentOption().get());
  ASSERT_NE(main, nullptr);
  // The play screen is started with the full path of the save in place of a game's name.
  EXPECT_EQ(main->GameName(), SavePath("slot6.save"));
  EXPECT_TRUE(RunUntil([&] { return Toasted("Loaded!"); }));
  EXPECT_FALSE(SceneLoaded("ListGameScene"));
}

TEST_F(SaveSlots, ASaveWithoutItsPictureShowsABlankPictureAndStillLoads) {
  SaveInto(1);
  fs::remove(data / "slot1.save.png");
  TapName("SaveLoadButton");
  Run(60);
  EXPECT_EQ(PictureOf(SaveSlot(1))->Width(), 1);
  TapShown(SaveSlot(1));
  TapDialog("Action2Button");
  toasts.clear();
  lastToast.clear();
  EXPECT_TRUE(RunUntil([&] { return Toasted("Loaded!"); }));
}

TEST_F(SaveSlots, ATallScreenScrollsAGridOfTwoARow) {
  OpenFromPlay();
  // Below the top bar of 140: 1080 x 1780, slots of 445 shrunk to 1080 / 2 - 111 = 429.
  const SaveSlotGrid grid(1080, 1780, 10);
  EXPECT_EQ(Slots()->ItemSize(), 429);
  EXPECT_EQ(SaveSlot(0)->Parent()->Name(), "SaveSlotContent");
  for (int i = 0; i < 10; i++) {
    const Stage::Vec2 c = VessaExtension::GetLocalCenterPos(*SaveSlot(i));
    EXPECT_FLOAT_EQ(c.x, grid.Centres()[i].x) << i;
    EXPECT_FLOAT_EQ(c.y, grid.Centres()[i].y) << i;
  }
  EXPECT_FLOAT_EQ(Object("SaveSlotContent").GetRect().Height(), static_cast<float>(grid.ContentHeight()));
  // The last row is reached by scrolling.
  auto* view = Object("SaveSlotView").GetComponent<Stage::VerticalScrollView>();
  // Five rows of 429 + 111 plus a closing 111 make 2811, more than the 1780 in view.
  EXPECT_GT(view->MaxOffset(), 0);
}

// A wide window: the canvas grows to 3413 x 1920 and the slots take two rows by the screen's rule.
class WideSaveSlots : public SaveSlots {
 protected:
  // The base options are set first so that only the window size differs. The canvas keeps its
  // height of 1920, so its width becomes 1920 * 1920 / 1080 = 3413.
  void Configure(Stage::EngineOptions& aOptions) override {
    SaveSlots::Configure(aOptions);
    aOptions.windowWidth = 1920;
    aOptions.windowHeight = 1080;
  }
};

TEST_F(WideSaveSlots, AWideScreenKeepsTheTwoRowsOfItsRule) {
  OpenFromPlay();
  Stage::Node& area = Object("SaveSlotArea");
  // The grid takes whole numbers, so the casts drop the fraction of the area's measured size.
  const SaveSlotGrid grid(static_cast<int>(area.GetRect().Width()), static_cast<int>(area.GetRect().Height()), 10);
  ASSERT_EQ(grid.GetMode(), SaveSlotGrid::Mode::TwoRows);
  EXPECT_EQ(SaveSlot(0)->Parent()->Name(), "SaveSlotArea");
  // Two rows need no scrolling, so the slots sit directly in the area.
  EXPECT_EQ(engine->Find("SaveSlotView"), nullptr);
  for (int i = 0; i < 10; i++) {
    const Stage::Vec2 c = VessaExtension::GetLocalCenterPos(*SaveSlot(i));
    EXPECT_FLOAT_EQ(c.x, grid.Centres()[i].x) << i;
    EXPECT_FLOAT_EQ(c.y, grid.Centres()[i].y) << i;
    EXPECT_FLOAT_EQ(SaveSlot(i)->GetRect().Width(), static_cast<float>(grid.ItemSize())) << i;
  }
}

}  // namespace
