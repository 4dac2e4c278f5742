#pragma once
#include <string>
#include <vector>

#include "stage/Engine.h"
#include "stage/StageFixture.h"
#include "stage/Text.h"
#include "ui/DialogScript.h"
#include "ui/KIROGame.h"
#include "ui/ToastScript.h"
#include "ui/VessaScene.h"

// A screen that writes down what happens to it: "Init GameScene", "Hide ListGameScene", ...
class RecordingScreen : public VessaCore::VessaScene {
 public:
  static std::vector<std::string>& Events() {
    static std::vector<std::string> events;
    return events;
  }
  std::string SceneName() const { return GetNode().GetScene() ? GetNode().GetScene()->Name() : "?"; }
  void InitScene() override {
    Events().push_back("Init " + SceneName() + (Option() ? " with " + Option()->Name() : " without option"));
  }
  void StartScene() override { Events().push_back("Start " + SceneName()); }
  void UpdateScene() override { updates++; }
  void ReloadScene() override { Events().push_back("Reload " + SceneName()); }
  void DestroyScene() override { Events().push_back("Destroy " + SceneName()); }
  void HideOrShow(bool aIsShow) override {
    Events().push_back((aIsShow ? "Show " : "Hide ") + SceneName());
    VessaScene::HideOrShow(aIsShow);
  }
  void ProcessBack(const std::optional<VessaCore::PageParams>& aParam) override {
    std::string r = "Back " + SceneName();
    if (!aParam) r += " null";
    else
      for (auto& [k, v] : *aParam) r.append(" ").append(std::to_string(static_cast<int>(k))).append("=").append(v);
    Events().push_back(r);
  }
  int updates = 0;
};

// The headless engine of StageFixture with the shell's own test screens (one per screen name,
// each with a RecordingScreen) before the app's assets, and the shell's template scripts.
class UiFixture : public StageFixture {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    aOptions.assetRoots.insert(aOptions.assetRoots.begin(), std::string(PELINOR_SOURCE_DIR) + "/tests/ui/assets");
  }
  void SetUp() override {
    StageFixture::SetUp();
    registry.Register<RecordingScreen>("RecordingScreen");
    registry.Register<VessaCore::DialogScript>("DialogScript");
    registry.Register<VessaCore::ToastScript>("ToastScript");
    RecordingScreen::Events().clear();
  }
  VessaCore::KIROGame& Game() { return VessaCore::KIROGame::Instance(); }
  // The recording screen of a loaded scene.
  RecordingScreen* ScreenOf(const std::string& aScene) {
    Stage::Scene* s = engine->Scenes().Get(aScene);
    if (!s) return nullptr;
    RecordingScreen* found = nullptr;
    s->Walk([&](Stage::Node& n) {
      if (!found) found = n.GetComponent<RecordingScreen>();
    });
    return found;
  }
  std::vector<std::string>& Events() { return RecordingScreen::Events(); }
  // The events since the last call.
  std::vector<std::string> TakeEvents() {
    auto e = Events();
    Events().clear();
    return e;
  }
  std::string TextOf(Stage::Node* aNode) {
    auto* t = aNode ? aNode->GetComponent<Stage::Text>() : nullptr;
    return t ? t->GetText() : "<none>";
  }
};
