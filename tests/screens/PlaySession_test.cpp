// A whole play session with every thread of the play screen at work: the frame thread, the
// sound device's thread (SDL's dummy driver), the keypad's repeat thread driving turbo, and
// the workers of save, load and quick save. test.sh runs it under ThreadSanitizer; under
// AddressSanitizer it leaves the screen with keys held.
#include <gtest/gtest.h>

#include "GameScreenFixture.h"
#include "controls/Keypad2Script.h"
#include "screens/AudioManagerScript.h"
#include "ui/ListGameOption.h"
#include "ui/PageParam.h"

using VessaCore::GameScreenScript;
using VessaCore::PageParam;

namespace {

class PlaySession : public GameScreenFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    GameScreenFixture::Configure(aOptions);
    aOptions.audio = true;  // headless: SDL's dummy driver, a real device thread
  }
  Controls::Keypad2Script* Keypad() {
    Stage::Node* n = engine->Find("KeyDragCanvas");
    return n ? n->GetComponent<Controls::Keypad2Script>() : nullptr;
  }
};

}  // namespace

TEST_F(PlaySession, SaveLoadQuickSaveAndTurboWithSound) {
  VessaCore::KIROGame::Instance().SetSettingSound(true);
  PutGame("red.nes", RedCartridge());
  Open("red.nes");
  GameScreenScript* s = Screen();
  ASSERT_TRUE(s);
  ASSERT_TRUE(RunFrames(10));
  Controls::Keypad2Script* keypad = Keypad();
  ASSERT_TRUE(keypad);
  keypad->SetRepeatTime(33);

  // Turbo A held through a save and a load.
  keypad->OnKeyPressed(GameCore::ActionAA);
  keypad->OnKeyPressed(GameCore::Right);
  ASSERT_TRUE(RunFrames(10));
  s->ProcessBack(VessaCore::PageParams{{PageParam::SaveGame, "slot3.save"}});
  ASSERT_TRUE(RunUntil([&] { return Toasted("Saved!"); }));
  ASSERT_TRUE(RunFrames(5));
  s->ProcessBack(VessaCore::PageParams{{PageParam::LoadGame, SavePath("slot3.save")}});
  ASSERT_TRUE(RunUntil([&] { return Toasted("Loaded!"); }));
  ASSERT_TRUE(RunFrames(5));

  // Quick saves on focus loss, resumed at once and again.
  for (int i = 0; i < 3; i++) {
    s->OnFocusLost();
    Run(20);
    s->OnFocusGained();
    ASSERT_TRUE(RunFrames(3));
  }
  EXPECT_TRUE(Exists(GameScreenScript::QUICK_SAVE));
  EXPECT_GT(keypad->RepeatTickCount(), 3u);
  keypad->OnKeyReleased(GameCore::Right);
  EXPECT_EQ(s->State(), GameScreenScript::GameState::Idle);

  // Leaving while turbo A is still held: the screen and its keypad go with the scene.
  VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::ListGameOption>(), true);
  ASSERT_TRUE(RunUntil([&] { return SceneLoaded("ListGameScene") && !SceneLoaded("GameScene"); }));
  Run(200);  // ticks that would reach the destroyed screen would come now
}

TEST_F(PlaySession, QuitWithAKeyHeld) {
  PutGame("red.nes", RedCartridge());
  Open("red.nes");
  ASSERT_TRUE(RunFrames(5));
  Controls::Keypad2Script* keypad = Keypad();
  ASSERT_TRUE(keypad);
  keypad->OnKeyPressed(GameCore::ActionBB);
  ASSERT_TRUE(RunFrames(10));
  engine->Quit(0);
  engine.reset();  // the program's end: every screen destroyed, the quick save written
  EXPECT_TRUE(Exists(GameScreenScript::QUICK_SAVE));
}
