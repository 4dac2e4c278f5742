/*
 * Tests the play-script language at three levels: the parser alone, a runner that drives a loaded
 * scene, and the built program started through a shell. The parser turns text into a list of
 * commands or throws an error that starts with the line number. The runner takes that list,
 * attaches to the engine and ends the run with code 0, or with 1 at the first failing line, which
 * it writes to its error stream. The program tests add code 64 for a script or command line that
 * is refused. In the scene, Echo writes the input it receives into the "Status" text, where
 * scripts look for it.
 */
#include "app/PlayScript.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>

#include "app/PlayScriptRunner.h"
#include "core/console/CartridgeBuilder.h"
#include "stage/Button.h"
#include "stage/Script.h"
#include "stage/StageFixture.h"
#include "stage/Text.h"
#include "stage/VerticalScrollView.h"
#include "util/SaveUtils.h"

using Pelinor::PlayScript;
using Kind = PlayScript::Kind;
namespace fs = std::filesystem;

TEST(PlayScript, ParsesEveryCommand) {
  const auto s = PlayScript::Parse(
      "# a comment line\n"
      "wait 0.5\n"
      "tap SettingButton   # trailing comment\n"
      "tap Item#3\n"
      "tap ManageButton/Image\n"
      "drag Pad 10 -20.5\n"
      "key Left Shift down\n"
      "key Return\n"
      "focus lost\n"
      "focus gained\n"
      "pause\n"
      "resume\n"
      "pref sound 1\n"
      "screenshot build/screens/a b.png\n"
      "expect-text I am working on it!\n"
      "expect-text Saved! 5\n"
      "expect-text Delete?\\nThis 2.5\n"
      "expect-no-text Game Crash! 1\n"
      "expect-object ContentView#2 4\n"
      "\n"
      "quit\n");
  const auto& c = s.Commands();
  ASSERT_EQ(c.size(), 19u);
  EXPECT_EQ(c[0].kind, Kind::Wait);
  EXPECT_DOUBLE_EQ(c[0].seconds, 0.5);
  EXPECT_EQ(c[0].line, 2);
  EXPECT_EQ(c[1].target, "SettingButton");
  EXPECT_EQ(c[2].target, "Item#3");
  EXPECT_EQ(c[3].target, "ManageButton/Image");
  EXPECT_EQ(c[4].kind, Kind::Drag);
  EXPECT_FLOAT_EQ(c[4].dy, -20.5f);
  // A key name may hold spaces: only a last word that is an action is split off, and without one
  // the key is both pressed and released.
  EXPECT_EQ(c[5].key, "Left Shift");
  EXPECT_EQ(c[5].keyAction, PlayScript::KeyAction::Down);
  EXPECT_EQ(c[6].keyAction, PlayScript::KeyAction::Both);
  EXPECT_EQ(c[7].kind, Kind::FocusLost);
  EXPECT_EQ(c[10].kind, Kind::Resume);
  EXPECT_EQ(c[11].value, 1);
  EXPECT_EQ(c[12].text, "build/screens/a b.png");
  EXPECT_EQ(c[13].text, "I am working on it!");
  // The last word of expect-text is its time limit when it is a number; otherwise the whole rest
  // is text and the default limit holds. So "Saved! 5" looks for "Saved!" with a limit of 5
  // seconds.
  EXPECT_DOUBLE_EQ(c[13].seconds, PlayScript::DEFAULT_TIMEOUT);
  EXPECT_EQ(c[14].text, "Saved!");
  EXPECT_DOUBLE_EQ(c[14].seconds, 5);
  // The script holds a backslash and an n here, two characters, which the parser turns into a real
  // line break.
  EXPECT_EQ(c[15].text, "Delete?\nThis");
  EXPECT_EQ(c[16].kind, Kind::ExpectNoText);
  EXPECT_EQ(c[17].target, "ContentView#2");
  EXPECT_DOUBLE_EQ(c[17].seconds, 4);
  EXPECT_EQ(c[18].kind, Kind::Quit);
  EXPECT_EQ(c[18].line, 21);
}

TEST(PlayScript, ParsesDropsAndAbsentObjects) {
  const auto s = PlayScript::Parse("drop gallery/my game.nes\nexpect-no-object Slot76 0.5\n");
  const auto& c = s.Commands();
  ASSERT_EQ(c.size(), 2u);
  EXPECT_EQ(c[0].kind, Kind::Drop);
  // The path is the whole rest of the line, spaces included and without quotes.
  EXPECT_EQ(c[0].text, "gallery/my game.nes");
  EXPECT_EQ(c[1].kind, Kind::ExpectNoObject);
  EXPECT_EQ(c[1].target, "Slot76");
  EXPECT_DOUBLE_EQ(c[1].seconds, 0.5);
}

TEST(PlayScript, MalformedLinesNameTheirLine) {
  // Each pair is a bad line and words its error must hold. Some pin differences between commands:
  // expect-text may leave out its time, while expect-no-text and expect-no-object must have one.
  const std::pair<const char*, const char*> cases[] = {
      {"frobnicate", "unknown command"},
      {"wait", "wait needs SECONDS"},
      {"wait soon", "number of seconds"},
      {"wait -1", "number of seconds"},
      {"tap", "tap needs"},
      {"tap A B", "tap needs"},
      {"tap Item#x", "tap needs"},
      {"tap /A", "tap needs"},
      {"drag Pad 10", "drag needs NAME DX DY"},
      {"drag Pad ten 0", "numbers"},
      {"key NoSuchKeyAtAll", "unknown key name"},
      {"key", "key needs"},
      {"focus sideways", "lost or gained"},
      {"pause now", "takes nothing"},
      {"pref sound", "pref needs KEY VALUE"},
      {"pref sound on", "whole number"},
      {"screenshot", "needs FILE"},
      {"expect-text", "needs TEXT"},
      {"expect-no-text Crash", "needs TEXT SECONDS"},
      {"expect-object", "expect-object needs"},
      {"expect-object A soon", "number of seconds"},
      {"drop", "drop needs FILE"},
      {"expect-no-object A", "expect-no-object needs"},
      {"expect-no-object A soon", "number of seconds"},
  };
  for (const auto& [line, says] : cases) {
    try {
      PlayScript::Parse(std::string("wait 0\n") + line + "\n");
      ADD_FAILURE() << line << " parsed";
    } catch (const std::invalid_argument& e) {
      EXPECT_EQ(std::string(e.what()).rfind("line 2: ", 0), 0u) << e.what();
      EXPECT_NE(std::string(e.what()).find(says), std::string::npos) << line << ": " << e.what();
    }
  }
}

namespace {

// Writes what happened into "Status": taps of the OK button and of the far row, keys, focus.
struct Echo : Stage::Script {
  int taps = 0;
  void OnCreated() override {
    auto* e = Stage::Engine::Current();
    e->Find("OkButton")->GetComponent<Stage::Button>()->AddListener([this] { Say("OK tapped " + std::to_string(++taps)); });
    // The list from FindAll counts from 0, so this is the row a script calls Row#1.
    e->FindAll("Row")[1]->GetComponent<Stage::Button>()->AddListener([this] { Say("far row tapped"); });
    drop = e->AddFileDropHandler([this](const std::string& aPath) { Say("dropped " + aPath); });
  }
  // The handler captures this object, so it has to go before the object does.
  void OnDestroyed() override { Stage::Engine::Current()->RemoveFileDropHandler(drop); }
  int drop = 0;
  // Each message replaces the last, so a script has to check for one event before it causes the
  // next.
  void Say(const std::string& aText) { Stage::Engine::Current()->Find("Status")->GetComponent<Stage::Text>()->SetText(aText); }
  void OnKey(const Stage::KeyEvent& k) override { Say("key " + k.key + (k.down ? " down" : " up")); }
  void OnFocusLost() override { Say("focus lost"); }
  void OnPause() override { Say("paused"); }
};

}  // namespace

class PlayScriptRun : public StageFixture {
 protected:
  // Runs the script on the scene until it ends; returns the engine's exit code.
  int RunScript(const std::string& aText, std::string* aErr = nullptr) {
    registry.Register<Echo>("Echo");
    EXPECT_TRUE(Load("RunnerScene"));
    FILE* err = std::tmpfile();
    // The runner is handed a way to store preferences: "pref sound 1" reaches the engine through
    // this callback.
    Pelinor::PlayScriptRunner runner(*engine, PlayScript::Parse(aText), err,
                                     [this](const std::string& k, int v) { engine->Prefs().SetInt(k, v); });
    runner.Attach();
    // At most 3000 steps, so a script that never ends fails the check below instead of hanging the
    // tests.
    for (int i = 0; i < 3000 && !engine->QuitRequested(); i++) Step(17);
    EXPECT_TRUE(runner.Finished());
    // The runner wrote to this same stream, so it is rewound before reading; 1023 bytes are kept
    // at most, and closing it deletes the temporary file.
    std::rewind(err);
    std::array<char, 1024> buf{};
    const size_t n = std::fread(buf.data(), 1, buf.size() - 1, err);
    std::fclose(err);
    if (aErr) *aErr = std::string(buf.data(), n);
    return engine->ExitCode();
  }
};

TEST_F(PlayScriptRun, DrivesTheSceneThroughRealInput) {
  const std::string shot = (dir / "shot.png").string();
  std::string err;
  // In "OK tapped 1 1" the last 1 is the time limit, and the text is "OK tapped 1". The script has
  // no quit: running out of commands ends it with code 0.
  const int code = RunScript(
      "expect-text Ready\n"
      "tap OkButton\n"
      "expect-text OK tapped 1 1\n"
      "tap OkButton\n"
      "expect-text OK tapped 2\n"
      "tap Row#1\n"               // scrolled into view first
      "expect-text far row tapped\n"
      "drag List 0 -300\n"        // back towards the top
      "key Left down\n"
      "expect-text key Left down\n"
      "focus lost\n"
      "expect-text focus lost\n"
      "pause\n"
      "expect-text paused\n"
      "pref sound 1\n"
      "wait 0.5\n"
      "expect-no-text Crash 0.2\n"
      "expect-object List/Content/Row#1\n"
      "drop /some where/x.nes\n"
      "expect-text dropped /some where/x.nes\n"
      "expect-no-object Nothing 0.1\n"
      "screenshot " + shot + "\n",
      &err);
  EXPECT_EQ(code, 0) << err;
  EXPECT_TRUE(err.empty()) << err;
  EXPECT_EQ(engine->Prefs().Get("sound"), 1);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_LT(engine->Find("List")->GetComponent<Stage::VerticalScrollView>()->Offset(), 1000);
}

TEST_F(PlayScriptRun, TheFirstFailureEndsTheRunWithItsLine) {
  struct Case {
    std::string script;
    std::string says;
  };
  // The messages quote the failing line as written. In "expect-no-text OK tapped 1" the final 1 is
  // the time, so "OK tapped" is found inside the status "OK tapped 1" and the line fails.
  const Case cases[] = {
      {"wait 0\ntap NoSuchButton\nquit\n", "line 2 failed: tap NoSuchButton"},
      {"expect-text Never there 0.3\n", "line 1 failed: expect-text Never there 0.3"},
      {"tap OkButton\nexpect-no-text OK tapped 1\n", "line 2 failed"},
      {"expect-object Row#2 0.1\n", "line 1 failed"},
      {"wait 0\nexpect-no-object OkButton 1\n", "line 2 failed: expect-no-object OkButton 1 (the object is there)"},
      {"screenshot /nonexistent-folder/x.png\n", "line 1 failed: screenshot"},
  };
  for (const auto& c : cases) {
    // gtest has already set the fixture up once and will tear it down once more, so each pass
    // tears down first and leaves a fresh fixture behind.
    TearDown();
    SetUp();
    std::string err;
    EXPECT_EQ(RunScript(c.script, &err), 1) << c.script;
    EXPECT_NE(err.find(c.says), std::string::npos) << err;
  }
}

namespace {

int runProgram(const std::string& aArgs, std::string& aOut) {
  // The arguments go to the shell as they stand, so a path with a space would be split; error
  // output is joined to standard output so that one string holds both.
  const std::string cmd = std::string(PELINOR_BINARY_DIR) + "/pelinor " + aArgs + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  std::array<char, 4096> buf;
  size_t n;
  aOut.clear();
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) aOut.append(buf.data(), n);
  const int status = pclose(p);
  // A program ended by a signal has no exit status and gives -1, which matches none of the
  // expected codes.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

TEST(PlayCommand, ExitCodesOfTheProgram) {
  const fs::path dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" / "play-command";
  fs::remove_all(dir);
  fs::create_directories(dir);
  const std::string data = (dir / "data").string();
  auto script = [&](const std::string& name, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the program finds the
    // file complete.
    std::ofstream((dir / name).string()) << text;
    return (dir / name).string();
  };
  const std::string shot = (dir / "first.png").string();
  std::string out;
  // Malformed: nothing runs, not even the screenshot of line 1.
  EXPECT_EQ(runProgram("play --headless --data-dir " + data + " --script " + script("bad.txt", "screenshot " + shot + "\nwait 0\nflip\n"), out), 64);
  EXPECT_NE(out.find("line 3: unknown command 'flip'"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(shot));
  EXPECT_EQ(runProgram("play --headless --data-dir " + data + " --script " + (dir / "missing.txt").string(), out), 64);
  // A run that succeeds, with the start-up time, a screenshot and the data folder made.
  EXPECT_EQ(runProgram("--headless --stats --data-dir " + data + " --script " + script("ok.txt", "screenshot " + shot + "\n"), out), 0) << out;
  EXPECT_NE(out.find("startup: "), std::string::npos) << out;
  EXPECT_EQ(out.find("fps"), std::string::npos);
  EXPECT_TRUE(fs::exists(shot));
  EXPECT_TRUE(fs::is_directory(dir / "data" / "roms"));
  // A failing expectation.
  EXPECT_EQ(runProgram("--headless --data-dir " + data + " --script " + script("fail.txt", "expect-object Nothing 0.2\n"), out), 1);
  EXPECT_NE(out.find("line 1 failed"), std::string::npos) << out;
  fs::remove_all(dir);
}

// `pelinor play --game`: a cartridge from elsewhere is copied into the games folder and played
// at once; what is no cartridge is refused before anything opens.
TEST(PlayCommand, GameFromTheCommandLine) {
  const fs::path dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" / "play-game";
  fs::remove_all(dir);
  fs::create_directories(dir / "elsewhere");
  const std::string data = (dir / "data").string();
  PelinorTest::CartridgeBuilder cart;
  // The operand is low byte first, so 00 80 is $8000, the address of this very instruction: the
  // game loops there and stays alive while the script runs.
  cart.prg = {0x4C, 0x00, 0x80};  // JMP *
  ASSERT_TRUE(KIROCore::SaveUtils::SaveFile(cart.build(), (dir / "elsewhere" / "MINE.nes").string(), true));
  // No line taps anything, so GameScreen has to come from --game opening the cartridge by itself.
  std::ofstream((dir / "play.txt").string()) << "expect-object GameScreen\nwait 2\nquit\n";
  std::string out;
  EXPECT_EQ(runProgram("play --headless --stats --data-dir " + data + " --game " + (dir / "elsewhere" / "MINE.nes").string() +
                           " --script " + (dir / "play.txt").string(),
                       out),
            0)
      << out;
  EXPECT_TRUE(fs::exists(dir / "data" / "roms" / "MINE.nes"));
  EXPECT_NE(out.find("copied into the games folder as MINE.nes"), std::string::npos) << out;
  EXPECT_NE(out.find("stats: "), std::string::npos) << out;
  // Refused: no such file, no cartridge; and a missing path is a usage error.
  EXPECT_EQ(runProgram("play --headless --data-dir " + data + " --game " + (dir / "none.nes").string(), out), 1);
  EXPECT_NE(out.find("no such file"), std::string::npos) << out;
  std::ofstream((dir / "elsewhere" / "text.nes").string()) << "not a cartridge at all";
  EXPECT_EQ(runProgram("play --headless --data-dir " + data + " --game " + (dir / "elsewhere" / "text.nes").string(), out), 1);
  EXPECT_NE(out.find("Not a valid NES ROM."), std::string::npos) << out;
  EXPECT_EQ(runProgram("play --headless --game", out), 64);
  fs::remove_all(dir);
}
