#pragma once
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ScreensFixture.h"
#include "core/console/CartridgeBuilder.h"
#include "screens/AppScripts.h"
#include "screens/GameScreenScript.h"
#include "stage/Scene.h"
#include "ui/KIROGame.h"
#include "ui/MainSceneOption.h"
#include "ui/ToastScript.h"
#include "ui/ToastUtils.h"
#include "util/SaveUtils.h"

// The app's screens on the headless engine, with helpers to open the play screen, run it on
// the test's clock (the frame timer ticks as the clock advances) and collect the toasts shown.
class GameScreenFixture : public ScreensFixture {
 protected:
  void SetUp() override {
    ScreensFixture::SetUp();
    data = dir / "data";
    roms = data / "roms";
    std::filesystem::create_directories(roms);
  }
  void TearDown() override {
    // The screens go with the engine; folders made read-only must be writable to be removed.
    engine.reset();
    std::error_code ec;
    std::filesystem::permissions(data, std::filesystem::perms::owner_all, std::filesystem::perm_options::add, ec);
    ScreensFixture::TearDown();
  }

  // Puts a cartridge into the games folder.
  void PutGame(const std::string& aName, const KIROCore::Bytes& aData) {
    ASSERT_TRUE(KIROCore::SaveUtils::SaveFile(aData, (roms / aName).string(), true));
  }
  // Our test cartridges from tests/asm; false when cc65 did not build them.
  bool PutAsmGame(const std::string& aName) {
    auto bytes = KIROCore::SaveUtils::LoadFile(std::string(PELINOR_ASM_DIR) + "/" + aName);
    if (!bytes) return false;
    PutGame(aName, *bytes);
    return true;
  }
  // A cartridge that waits for aFrames vertical blanks, then runs an undefined opcode.
  static KIROCore::Bytes CrashingCartridge(int aFrames) {
    PelinorTest::CartridgeBuilder b;
    b.prg = {0xA2, 0x00,              // LDX #0
             0x2C, 0x02, 0x20,        // wait: BIT $2002
             0x10, 0xFB,              // BPL wait
             0xE8,                    // INX
             0xE0, uint8_t(aFrames),  // CPX #aFrames
             0xD0, 0xF6,              // BNE wait
             0x02};                   // undefined: the console crashes
    return b.build();
  }
  // A cartridge that runs forever, showing a red backdrop.
  static KIROCore::Bytes RedCartridge() {
    PelinorTest::CartridgeBuilder b;
    b.prg = {0xA9, 0x3F, 0x8D, 0x06, 0x20, 0xA9, 0x00, 0x8D, 0x06, 0x20,
             0xA9, 0x16, 0x8D, 0x07, 0x20,  // backdrop red
             0x4C, 0x0F, 0x80};             // JMP *
    return b.build();
  }

  // Opens the play screen alone, as the game list does, and lets the load happen.
  void Open(const std::string& aGameName) {
    VessaCore::KIROGame::Instance().GoTo(std::make_shared<VessaCore::MainSceneOption>(aGameName), true);
    Run(40);
  }
  VessaCore::GameScreenScript* Screen() {
    Stage::Node* n = engine->Find("GameScript");
    return n ? n->GetComponent<VessaCore::GameScreenScript>() : nullptr;
  }
  bool SceneLoaded(const std::string& aName) {
    Stage::Scene* s = engine->Scenes().Get(aName);
    return s && !s->IsUnloading();
  }

  // Display frames of about 1/60 s on the test clock, collecting toasts after each; the
  // frame thread and workers run on real threads, so each frame also gives them a moment.
  void Run(int aMs) {
    while (aMs > 0) {
      Step(aMs < 17 ? aMs : 17);
      aMs -= 17;
      Collect();
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  }
  // Runs until aDone holds; the wall-clock bound only keeps a broken screen from hanging.
  bool RunUntil(const std::function<bool()>& aDone, int aMaxMs = 20000) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    for (int ms = 0; !aDone(); ms += 17) {
      if (ms > aMaxMs || std::chrono::steady_clock::now() > giveUp) return false;
      Run(17);
    }
    return true;
  }
  // Runs until the frame thread has run aFrames more frames.
  bool RunFrames(uint64_t aFrames) {
    auto* s = Screen();
    if (!s) return false;
    const uint64_t goal = s->FramesRun() + aFrames;
    return RunUntil([&] { return Screen() && Screen()->FramesRun() >= goal; });
  }
  bool Toasted(const std::string& aText) const {
    for (const auto& t : toasts)
      if (t == aText) return true;
    return false;
  }
  void Collect() {
    if (auto* t = VessaCore::ToastUtils::GetScript(); t && !t->Message().empty()) {
      if (t->Message() != lastToast) toasts.push_back(t->Message());
      lastToast = t->Message();
    }
  }
  std::string SavePath(const std::string& aName) const { return (data / aName).string(); }
  bool Exists(const std::string& aName) const { return std::filesystem::exists(data / aName); }

  std::filesystem::path data, roms;
  std::vector<std::string> toasts;
  std::string lastToast;
};
