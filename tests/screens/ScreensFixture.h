#pragma once
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "core/console/NES.h"
#include "game/GameFactory.h"
#include "screens/AppScripts.h"
#include "stage/Button.h"
#include "stage/Engine.h"
#include "stage/StageFixture.h"
#include "stage/Text.h"
#include "stage/Toggle.h"
#include "ui/KIROGame.h"
#include "ui/ToastScript.h"
#include "ui/ToastUtils.h"

// The app's own screens and layouts on the headless test engine, with the screens' own test
// layouts (tests/screens/assets) searched first.
class ScreensFixture : public StageFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    aOptions.assetRoots.insert(aOptions.assetRoots.begin(), std::string(PELINOR_SOURCE_DIR) + "/tests/screens/assets");
  }
  void SetUp() override {
    StageFixture::SetUp();
    VessaCore::AppScripts::Register(registry);
    // The play screen's console, as the program installs it.
    GameCore::GameFactory::SetMaker([](GameCore::OPTS aOpts) { return std::make_unique<NesCore::NES>(std::move(aOpts)); });
  }
  VessaCore::KIROGame& Game() { return VessaCore::KIROGame::Instance(); }
  // Starts the app as `pelinor play` does and lets the start-up screen open the first screen.
  // Unless aFirstStart, the default game counts as installed, so the game list opens without
  // installing it and without its tutorial dialog.
  void StartApp(bool aFirstStart = false) {
    if (!aFirstStart) engine->Prefs().SetInt(VessaCore::KIROGame::CREATED_DEFAULT_GAME_KEY, 1);
    ASSERT_TRUE(Load("FirstScene")) << (errors.empty() ? "" : errors.back());
    Step(100);
  }
  std::filesystem::path DataDir() const { return dir / "data"; }
  std::string PrefsOnDisk() const {
    std::ifstream in(DataDir() / "preferences.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // The first active object of that name; fails the test when there is none.
  Stage::Node& Object(const std::string& aName) {
    Stage::Node* n = engine->Find(aName);
    if (!n) ADD_FAILURE() << "no active object " << aName;
    static Stage::Node none("none");
    return n ? *n : none;
  }
  void TapName(const std::string& aName) {
    Stage::Node* n = engine->Find(aName);
    ASSERT_NE(n, nullptr) << aName;
    Tap(*n);
  }
  std::string TextOf(const Stage::Node* aNode) {
    auto* t = aNode ? aNode->GetComponent<Stage::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
  std::string TextOf(const std::string& aName) { return TextOf(engine->Find(aName)); }
  Stage::Toggle* ToggleOf(const std::string& aName) { return Object(aName).GetComponent<Stage::Toggle>(); }
  std::string ToastText() {
    auto* t = VessaCore::ToastUtils::GetScript();
    return t && (t->IsShowed() || t->HasTask()) ? t->Message() : "";
  }
  std::string TopScene() {
    auto option = Game().CurrentOption();
    return option ? option->Name() : "";
  }
  bool Shown(const std::string& aScene) {
    Stage::Scene* s = engine->Scenes().Get(aScene);
    Stage::Node* canvas = s ? s->Root(0) : nullptr;
    Stage::Node* background = canvas ? canvas->FindChild("Background") : nullptr;
    return background && background->ActiveInHierarchy();
  }
};
