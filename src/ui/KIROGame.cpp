/*
 * Keeps the stack of open screens in step with the scenes the engine loads. GoTo pushes an option
 * and requests its scene, OnSceneLoaded activates that scene later and hides the screen it covers,
 * and GoBack pops the top and uncovers the one below. The stack changes at the request, so a top
 * option can exist before its screen does. The preferences are cached members that Bind resets and
 * Preload fills.
 */
#include "ui/KIROGame.h"

#include "stage/Engine.h"
#include "ui/ListExtension.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "ui/VessaSaveUtils.h"
#include "ui/VessaScene.h"
#include "util/base/MyLog.h"

using KIROCore::MyLog;

namespace VessaCore {

KIROGame& KIROGame::Instance() {
  static KIROGame instance;
  instance.Bind();
  return instance;
}

void KIROGame::Bind() {
  Stage::Engine* engine = Stage::Engine::Current();
  // The listener owns the token that _binding watches, so _binding expires when the listener is
  // dropped. Until then this returns early, and repeated Instance calls add no second listener.
  if (!engine || !_binding.expired()) return;
  // A new engine: nothing of an earlier one's screens is left.
  _pages.clear();
  _settingSound = _isCreatedDefaultGame = _showIntro1Dlg = false;
  auto token = std::make_shared<int>(0);
  _binding = token;
  engine->AddSceneLoadedListener([this, token](Stage::Scene& aScene) { OnSceneLoaded(aScene); });
}

std::shared_ptr<SceneOptionBase> KIROGame::CurrentOption() const { return ListExtension::LastItem(_pages); }

void KIROGame::GoTo(std::shared_ptr<SceneOptionBase> aOption, bool aIsLoadAlone) {
  if (!aOption) return;
  if (aIsLoadAlone) _pages.clear();
  // Copied before the move below leaves aOption null.
  const std::string name = aOption->Name();
  _pages.push_back(std::move(aOption));
  Stage::Engine* engine = Stage::Engine::Current();
  if (!engine) {
    MyLog::error("screen " + name + " not opened: no engine is running");
    return;
  }
  engine->LoadScene(name, aIsLoadAlone ? Stage::LoadMode::Alone : Stage::LoadMode::OnTop);
}

void KIROGame::GoBack(const std::optional<PageParams>& aParam) {
  // With one page or none there is no screen to receive aParam, so it is dropped.
  if (_pages.size() < 2) {
    GoTo(std::make_shared<ListGameOption>(), true);
    return;
  }
  // Holding the popped option keeps its name readable for the unload below.
  const std::shared_ptr<SceneOptionBase> left = ListExtension::PopLast(_pages);
  const std::shared_ptr<SceneOptionBase> back = ListExtension::LastItem(_pages);
  if (Stage::Engine* engine = Stage::Engine::Current()) {
    engine->UnloadScene(left->Name());
    if (Stage::Scene* scene = back->SceneObject()) engine->SetActiveScene(scene);
  }
  if (VessaScene* screen = back->Scene()) {
    screen->HideOrShow(true);
    // HideOrShow may have destroyed the screen (it is user code): look again.
    if (VessaScene* again = back->Scene()) again->ProcessBack(aParam);
  }
}

bool KIROGame::IsBackPageIsMainGame() const {
  // The stack [play, save slots] gives true; [play] alone has nothing below and gives false.
  const auto below = ListExtension::NearLastItem(_pages);
  return below && dynamic_cast<MainSceneOption*>(below.get()) != nullptr;
}

void KIROGame::OnSceneLoaded(Stage::Scene& aScene) {
  if (Stage::Engine* engine = Stage::Engine::Current()) engine->SetActiveScene(&aScene);
  if (_pages.size() < 2) return;
  // With [list, settings], the list is hidden only once settings has loaded. The option is not
  // null, since GoTo rejects null.
  if (VessaScene* covered = ListExtension::NearLastItem(_pages)->Scene()) covered->HideOrShow(false);
}

void KIROGame::Preload() {
  _settingSound = VessaSaveUtils::LoadBoolSetting(SOUND_KEY);
  _isCreatedDefaultGame = VessaSaveUtils::LoadBoolSetting(CREATED_DEFAULT_GAME_KEY);
  _showIntro1Dlg = VessaSaveUtils::LoadBoolSetting(SHOW_INTRO1_KEY);
}

void KIROGame::SetSettingSound(bool aValue) {
  _settingSound = aValue;
  VessaSaveUtils::SaveBoolSetting(SOUND_KEY, aValue);
}

void KIROGame::SetIsCreatedDefaultGame(bool aValue) {
  _isCreatedDefaultGame = aValue;
  VessaSaveUtils::SaveBoolSetting(CREATED_DEFAULT_GAME_KEY, aValue);
}

void KIROGame::SetIsShowIntro1Dlg(bool aValue) {
  _showIntro1Dlg = aValue;
  VessaSaveUtils::SaveBoolSetting(SHOW_INTRO1_KEY, aValue);
}

}  // namespace VessaCore
