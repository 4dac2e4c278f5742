#include "screens/GameScreenScript.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "GameScreenFixture.h"
#include "controls/Keypad2Script.h"
#include "screens/FramePacer.h"
#include "core/console/NES.h"
#include "stage/Node.h"
#include "stage/Texture.h"
#include "ui/ListGameOption.h"
#include "ui/PageParam.h"
#include "ui/SettingGameOption.h"
#include "util/SaveUtils.h"

using GameCore::GameButton;
using KIROCore::Bytes;
using KIROCore::SaveUtils;
using VessaCore::GameScreenScript;
using VessaCore::PageParam;
using VessaCore::PageParams;

namespace fs = std::filesystem;

namespace {

class GameScreenTest : public GameScreenFixture {
 protected:
  // Opens the red cartridge and lets it run a few frames.
  void OpenRed() {
    PutGame("red.nes", RedCartridge());
    Open("red.nes");
    ASSERT_TRUE(Screen());
    ASSERT_TRUE(RunFrames(5));
  }
  void Back(const PageParams& aParams) { Screen()->ProcessBack(aParams); }
};

// The picture's red backdrop at the middle of the texture (bytes alpha, red, green, blue).
bool showsRed(const Stage::Texture& aTexture) {
  const uint8_t* p = aTexture.Pixels() + (120 * 256 + 128) * 4;
  return p[0] == 0xFF && p[1] > 0x80 && p[2] < 0x40 && p[3] < 0x40;
}

}  // namespace

TEST(PictureScale, WorkedValues) {
  struct Case {
    float w, h, scale, y;
  };
  const Case cases[] = {
      {1920, 1080, 4.125f, 530},         // landscape, limited by 55 % of the width
      {1080, 1920, 4.140625f, 496.875f},  // portrait
      {1080, 1440, 3.3f, 496.875f},       // limited by 55 % of the height; y from before the limit
      {1080, 1080, 3.3f * 1080 / 1440, 496.875f},  // square counts as portrait
  };
  for (const Case& c : cases) {
    const GameScreenScript::PictureScale s = GameScreenScript::ScaleFor(c.w, c.h);
    EXPECT_NEAR(s.scale, c.scale, 1e-4) << c.w << "x" << c.h;
    EXPECT_NEAR(s.y, c.y, 1e-3) << c.w << "x" << c.h;
  }
}

TEST_F(GameScreenTest, OpensACartridgeAndShowsItsFrames) {
  OpenRed();
  GameScreenScript* s = Screen();
  EXPECT_TRUE(s->IsRunning());
  EXPECT_TRUE(RunUntil([&] { return showsRed(*s->Picture()); }));
  // On the 1080x1920 canvas: scale 4.140625 at 496.875 above the picture's parent.
  Stage::Node* screen = engine->Find("GameScreen");
  ASSERT_TRUE(screen);
  EXPECT_FLOAT_EQ(screen->GetRect().LocalScale().x, 4.140625f);
  EXPECT_FLOAT_EQ(screen->GetRect().LocalPosition().y, 496.875f);
  engine->Screenshot((dir / "red.png").string());
  EXPECT_TRUE(errors.empty()) << errors.front();
}

// The console's joypad 1 as the screen leaves it.
class ButtonTableTest : public GameScreenTest {
 protected:
  uint8_t pad(int aCode) { return dynamic_cast<NesCore::NES*>(Screen()->Console())->controllers[0].state[aCode].load(); }
  bool a() { return pad(NesCore::CONTROLLER::BUTTON_A) == NesCore::CONTROLLER::PRESSED; }
  bool b() { return pad(NesCore::CONTROLLER::BUTTON_B) == NesCore::CONTROLLER::PRESSED; }
};

// Each row: an event and the A and B bits after it.
TEST_F(ButtonTableTest, TurboButtonsAlternateAtEachTickAndEndUp) {
  OpenRed();
  GameScreenScript& s = *Screen();
  s.Pause();  // while frames run, a release waits for the next frame (below)
  enum Ev { Press, Tick, Release };
  struct Row {
    Ev ev;
    GameButton button;
    bool a, b;
  };
  const Row rows[] = {
      // ActionAA: down A, then up, down, up at successive ticks; the release ends up.
      {Press, GameCore::ActionAA, true, false},
      {Tick, GameCore::ActionAA, false, false},
      {Tick, GameCore::ActionAA, true, false},
      {Tick, GameCore::ActionAA, false, false},
      {Tick, GameCore::ActionAA, true, false},
      {Release, GameCore::ActionAA, false, false},
      // Released while up: still up, and the next press starts pressed again.
      {Press, GameCore::ActionBB, false, true},
      {Tick, GameCore::ActionBB, false, false},
      {Release, GameCore::ActionBB, false, false},
      {Press, GameCore::ActionBB, false, true},
      {Release, GameCore::ActionBB, false, false},
      // Both at once, and both in turbo.
      {Press, GameCore::ActionAB, true, true},
      {Tick, GameCore::ActionAB, true, true},  // no turbo: ticks change nothing
      {Release, GameCore::ActionAB, false, false},
      {Press, GameCore::ActionABAB, true, true},
      {Tick, GameCore::ActionABAB, false, false},
      {Tick, GameCore::ActionABAB, true, true},
      {Release, GameCore::ActionABAB, false, false},
      // Plain buttons and the ones that do nothing.
      {Press, GameCore::ActionA, true, false},
      {Tick, GameCore::ActionA, true, false},
      {Release, GameCore::ActionA, false, false},
      {Press, GameCore::Func3, false, false},
      {Press, GameCore::None, false, false},
      {Tick, GameCore::Func1, false, false},
  };
  int i = 0;
  for (const Row& r : rows) {
    if (r.ev == Press) s.OnPressed(r.button);
    if (r.ev == Tick) s.OnRepeated(r.button);
    if (r.ev == Release) s.OnReleased(r.button);
    EXPECT_EQ(a(), r.a) << "row " << i;
    EXPECT_EQ(b(), r.b) << "row " << i;
    i++;
  }
  // The pad and Start/Select reach their own bits.
  const std::pair<GameButton, int> plain[] = {{GameCore::Up, NesCore::CONTROLLER::BUTTON_UP},
                                              {GameCore::Down, NesCore::CONTROLLER::BUTTON_DOWN},
                                              {GameCore::Left, NesCore::CONTROLLER::BUTTON_LEFT},
                                              {GameCore::Right, NesCore::CONTROLLER::BUTTON_RIGHT},
                                              {GameCore::Start, NesCore::CONTROLLER::BUTTON_START},
                                              {GameCore::Select, NesCore::CONTROLLER::BUTTON_SELECT}};
  for (auto [button, code] : plain) {
    s.OnPressed(button);
    EXPECT_EQ(pad(code), NesCore::CONTROLLER::PRESSED) << button;
    s.OnReleased(button);
    EXPECT_EQ(pad(code), NesCore::CONTROLLER::RELEASED) << button;
  }
}

// A key tapped between two joypad reads still reaches the game: its release waits until a
// frame that started after the press has ended.
TEST_F(ButtonTableTest, ATapShorterThanAFrameIsReadByTheGame) {
  OpenRed();
  GameScreenScript& s = *Screen();
  s.OnPressed(GameCore::Start);
  s.OnReleased(GameCore::Start);
  EXPECT_EQ(pad(NesCore::CONTROLLER::BUTTON_START), NesCore::CONTROLLER::PRESSED);
  ASSERT_TRUE(RunFrames(2));
  EXPECT_EQ(pad(NesCore::CONTROLLER::BUTTON_START), NesCore::CONTROLLER::RELEASED);
  // Pressed again before the held-back release: it stays pressed.
  s.OnPressed(GameCore::Start);
  s.OnReleased(GameCore::Start);
  s.OnPressed(GameCore::Start);
  ASSERT_TRUE(RunFrames(2));
  EXPECT_EQ(pad(NesCore::CONTROLLER::BUTTON_START), NesCore::CONTROLLER::PRESSED);
}

TEST_F(GameScreenTest, SaveIntoSlotThreeWritesTheSnapshotAndItsPicture) {
  OpenRed();
  ASSERT_TRUE(RunUntil([&] { return showsRed(*Screen()->Picture()); }));
  Back({{PageParam::SaveGame, "slot3.save"}, {PageParam::LoadGame, SavePath("slot1.save")}});  // both: a save
  ASSERT_TRUE(RunUntil([&] { return Toasted("Saved!"); }));
  EXPECT_TRUE(Exists("slot3.save"));
  EXPECT_TRUE(Exists("slot3.save.png"));
  EXPECT_FALSE(Toasted("Load Fail!"));
  // The game goes on.
  EXPECT_TRUE(RunFrames(3));
  // The picture is the game's.
  auto png = SaveUtils::LoadFile(SavePath("slot3.save.png"));
  ASSERT_TRUE(png);
  EXPECT_EQ(Bytes(png->begin() + 1, png->begin() + 4), (Bytes{'P', 'N', 'G'}));
}

TEST_F(GameScreenTest, ASaveThatCannotBeWrittenSaysSoAndPlayGoesOn) {
  OpenRed();
  // A folder in the way of the file stops every writer, the superuser too; without those
  // rights the data folder is read-only as well.
  fs::create_directories(data / "slot3.save" / "in-the-way");
  fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec);
  Back({{PageParam::SaveGame, "slot3.save"}});
  ASSERT_TRUE(RunUntil([&] { return Toasted("Can not save!"); }));
  EXPECT_FALSE(Toasted("Saved!"));
  EXPECT_FALSE(Exists("slot3.save.png")) << "no picture without its save";
  EXPECT_TRUE(RunFrames(3)) << "play resumes";
}

TEST_F(GameScreenTest, OpenedWithASaveItLoadsIt) {
  OpenRed();
  Back({{PageParam::SaveGame, "slot3.save"}});
  ASSERT_TRUE(RunUntil([&] { return Toasted("Saved!"); }));
  toasts.clear();
  lastToast.clear();
  Open(SavePath("slot3.save"));
  ASSERT_TRUE(RunUntil([&] { return Toasted("Loaded!"); }));
  EXPECT_TRUE(RunFrames(3));
  EXPECT_EQ(Screen()->Console()->gameId(), "red.nes");
}

TEST_F(GameScreenTest, ADamagedSaveFailsToTheGameListAndStaysOnDisk) {
  const Bytes junk{1, 2, 3, 4, 5, 6, 7, 8};
  ASSERT_TRUE(SaveUtils::SaveFile(junk, SavePath("slot2.save"), true));
  Open(SavePath("slot2.save"));
  ASSERT_TRUE(RunUntil([&] { return SceneLoaded("ListGameScene"); }));
  EXPECT_TRUE(RunUntil([&] { return Toasted("Load Fail!"); }));
  EXPECT_FALSE(Toasted("Loaded!"));
  EXPECT_EQ(SaveUtils::LoadFile(SavePath("slot2.save")), junk);
}

TEST_F(GameScreenTest, AMissingQuickSaveGoesToTheGameListSilently) {
  Open(SavePath(GameScreenScript::QUICK_SAVE));
  ASSERT_TRUE(RunUntil([&] { return SceneLoaded("ListGameScene"); }));
  Run(500);
  EXPECT_TRUE(toasts.empty()) << toasts.front();
}

TEST_F(GameScreenTest, AMissingSlotFailsAndTheGameGoesOn) {
  OpenRed();
  Back({{PageParam::LoadGame, SavePath("slot7.save")}});
  ASSERT_TRUE(RunUntil([&] { return Toasted("Load Fail!"); }));
  EXPECT_TRUE(RunFrames(3));
  EXPECT_TRUE(SceneLoaded("GameScene"));
}

TEST_F(GameScreenTest, ADamagedSlotFailsAndTheRunningGameGoesOnUnchanged) {
  OpenRed();
  ASSERT_TRUE(SaveUtils::SaveFile(Bytes(100, 0x55), SavePath("slot4.save"), true));
  Back({{PageParam::LoadGame, SavePath("slot4.save")}});
  ASSERT_TRUE(RunUntil([&] { return Toasted("Load Fail!"); }));
  EXPECT_TRUE(RunFrames(3));
  EXPECT_FALSE(Toasted("Loaded!"));
  EXPECT_EQ(Screen()->Console()->gameId(), "red.nes");
  EXPECT_TRUE(Exists("slot4.save"));
}

TEST_F(GameScreenTest, ACrashDeletesThatGamesQuickSaveOnly) {
  // Another game's quick save.
  OpenRed();
  Screen()->OnFocusLost();
  ASSERT_TRUE(RunUntil([&] { return Exists(GameScreenScript::QUICK_SAVE); }));
  const Bytes redQuick = *SaveUtils::LoadFile(SavePath(GameScreenScript::QUICK_SAVE));

  PutGame("crash.nes", CrashingCartridge(30));
  Open("crash.nes");
  ASSERT_TRUE(RunUntil([&] { return Toasted("Game Crash!"); }));
  EXPECT_FALSE(Screen()->IsRunning());
  EXPECT_EQ(SaveUtils::LoadFile(SavePath(GameScreenScript::QUICK_SAVE)), redQuick) << "not the crashed game's";

  // The crashing game's own quick save goes with its crash.
  toasts.clear();
  lastToast.clear();
  PutGame("late.nes", CrashingCartridge(200));
  Open("late.nes");
  ASSERT_TRUE(RunFrames(5));
  Screen()->OnFocusLost();
  Run(100);
  Screen()->OnFocusGained();
  ASSERT_TRUE(RunUntil([&] { return Toasted("Game Crash!"); }));
  EXPECT_FALSE(Exists(GameScreenScript::QUICK_SAVE));
  // Shown again, it shows the crash again and stays paused.
  toasts.clear();
  lastToast.clear();
  VessaCore::ToastUtils::Clean();
  GameScreenScript* s = Screen();
  s->HideOrShow(false);
  s->HideOrShow(true);
  EXPECT_TRUE(RunUntil([&] { return Toasted("Game Crash!"); }));
  EXPECT_FALSE(s->IsRunning());
}

TEST_F(GameScreenTest, FocusLostWritesTheQuickSaveAlsoWhileCovered) {
  OpenRed();
  GameScreenScript* s = Screen();  // found while shown; a hidden screen's objects are not
  VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::SettingGameOption>(), false);
  ASSERT_TRUE(RunUntil([&] { return SceneLoaded("SettingScene"); }));
  Run(50);
  EXPECT_FALSE(s->IsRunning()) << "covered: paused";
  s->OnFocusLost();
  ASSERT_TRUE(RunUntil([&] { return Exists(GameScreenScript::QUICK_SAVE); }));
  s->OnFocusGained();
  Run(50);
  EXPECT_FALSE(s->IsRunning()) << "still covered: the game waits for its screen";
  VessaCore::KIROGame::Instance().GoBack();
  Run(50);
  EXPECT_TRUE(s->IsRunning());
  EXPECT_TRUE(RunFrames(3));
  // What was written is a snapshot of this game.
  EXPECT_EQ(s->Console()->snapshotGameId(*SaveUtils::LoadFile(SavePath(GameScreenScript::QUICK_SAVE))), "red.nes");
}

TEST_F(GameScreenTest, QuitWritesTheQuickSaveBeforeTheProgramEnds) {
  OpenRed();
  EXPECT_FALSE(Exists(GameScreenScript::QUICK_SAVE));
  engine->Quit(0);
  engine.reset();  // what the program does after its loop: the screens go, waited for
  EXPECT_TRUE(Exists(GameScreenScript::QUICK_SAVE));
}

TEST_F(GameScreenTest, BatteryRamSurvivesBetweenRuns) {
  if (!PutAsmGame("battery_count.nes")) GTEST_SKIP() << "test program not built";
  const std::string sram = (roms / "battery_count.nes.sram").string();
  for (int start = 1; start <= 2; start++) {
    Open("battery_count.nes");
    ASSERT_TRUE(RunFrames(5));
    // Leaving the screen (the game list opens alone) writes it.
    VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::ListGameOption>(), true);
    ASSERT_TRUE(RunUntil([&] { return SceneLoaded("ListGameScene") && !SceneLoaded("GameScene"); }));
    ASSERT_TRUE(RunUntil([&] {
      auto b = SaveUtils::LoadFile(sram);
      return b && b->size() == 0x2000 && (*b)[0x1F04] == start;
    })) << "start " << start;
  }
}

TEST_F(GameScreenTest, StatsLineOnceASecondWhileTheGameRuns) {
  OpenRed();
  GameScreenScript& s = *Screen();
  std::optional<std::string> line;
  // The clock moves on only once the frame thread has run the frames due so far, so a slow
  // build (the sanitizers) cannot fall behind the test's clock and skip frames.
  const uint64_t firstFrame = s.FramesRun();
  const int64_t firstTick = clock.NowTicks();
  const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  for (int ms = 0; !line && ms < 5000; ms += 17) {
    Run(17);
    const uint64_t due = static_cast<uint64_t>((clock.NowTicks() - firstTick) / VessaCore::FramePacer::PERIOD_TICKS);
    while (s.FramesRun() - firstFrame < due && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    line = s.StatsLine();
  }
  ASSERT_TRUE(line);
  EXPECT_EQ(line->rfind("stats: ", 0), 0u) << *line;
  for (const char* part : {" fps, ring ", " pairs, underruns 0, overruns 0, latency off, key ", " ms/frame, cpu "})
    EXPECT_NE(line->find(part), std::string::npos) << *line;
  const double fps = std::stod(line->substr(7));
  // The test's clock moves in display frames of 17 ms, so the second the line counts over may
  // end up to 17 ms late (one frame more, 61.8) or early: the rate is only checked to be sane.
  EXPECT_NEAR(fps, 60.0988, 3.0) << "the deadline paces on the test's clock";
}

TEST_F(GameScreenTest, EscapeGoesBackWhereABackButtonExists) {
  OpenRed();
  GameScreenScript* s = Screen();
  VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::SettingGameOption>(), false);
  ASSERT_TRUE(RunUntil([&] { return SceneLoaded("SettingScene"); }));
  engine->SendKey(Stage::KeyEvent{"Escape", true, false, -1});
  engine->SendKey(Stage::KeyEvent{"Escape", false, false, -1});
  ASSERT_TRUE(RunUntil([&] { return !SceneLoaded("SettingScene"); }));
  EXPECT_EQ(VessaCore::KIROGame::Instance().Pages().size(), 1u);
  EXPECT_TRUE(RunUntil([&] { return s->IsRunning(); }));
  // The play screen has no back button: Escape there changes nothing.
  engine->SendKey(Stage::KeyEvent{"Escape", true, false, -1});
  Run(100);
  EXPECT_TRUE(SceneLoaded("GameScene"));
  EXPECT_TRUE(s->IsRunning());
}

TEST_F(GameScreenTest, TurboSpeedChosenInTheSettingsAppliesWhenPlayResumes) {
  OpenRed();
  auto* keypad = engine->Find("KeyDragCanvas")->GetComponent<Controls::Keypad2Script>();
  ASSERT_TRUE(keypad);
  EXPECT_EQ(keypad->RepeatTime(), 100) << "100 ms when unset";
  VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::SettingGameOption>(), false);
  ASSERT_TRUE(RunUntil([&] { return SceneLoaded("SettingScene"); }));
  Run(50);
  const char* labels[] = {"15/s", "10/s", "7/s", "5/s", "3/s"};
  const char* names[] = {"Turbo15", "Turbo10", "Turbo7", "Turbo5", "Turbo3"};
  for (int i = 0; i < 5; i++) EXPECT_EQ(TextOf(engine->Find(names[i])->FindDescendant("Label")), labels[i]);
  Tap(*engine->Find("Turbo10"));
  EXPECT_EQ(engine->Prefs().Get("turbo_ms"), 50);
  EXPECT_EQ(keypad->RepeatTime(), 100) << "not before the play screen resumes";
  VessaCore::KIROGame::Instance().GoBack();
  Run(50);
  EXPECT_EQ(keypad->RepeatTime(), 50);
}

TEST_F(GameScreenTest, TwoSavesInARowEachGetTheirPicture) {
  OpenRed();
  Back({{PageParam::SaveGame, "slot1.save"}});
  ASSERT_TRUE(RunUntil([&] { return Screen()->State() == GameScreenScript::GameState::Idle; }));
  Back({{PageParam::SaveGame, "slot2.save"}});  // the first save's task may still run
  ASSERT_TRUE(RunUntil([&] { return Exists("slot1.save.png") && Exists("slot2.save.png"); }));
  EXPECT_TRUE(Exists("slot1.save"));
  EXPECT_TRUE(Exists("slot2.save"));
  EXPECT_TRUE(RunFrames(3));
}
