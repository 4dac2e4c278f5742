/*
 * Connects the app shell to its screens: it supplies the console and script types, then turns
 * dropped files, a requested game and scripted preferences into calls on the shared KIROGame
 * instance. Register has to run before a scene or game that needs those types is opened. A dropped
 * file goes either to the play screen as a cartridge or to the game list as a picture, depending
 * on its name and on the screen currently on top.
 */
#include "app/AppScreens.h"

#include "app/PlainCartridge.h"
#include "core/console/NES.h"
#include "game/GameFactory.h"
#include "screens/AppScripts.h"
#include "screens/ListGameScriptEx.h"
#include "stage/Engine.h"
#include "stage/ScriptRegistry.h"
#include "ui/KIROGame.h"
#include "ui/MainSceneOption.h"
#include "ui/VessaScene.h"
#include "util/base/MyLog.h"

namespace Pelinor {

void AppScreens::Register(Stage::ScriptRegistry& aRegistry) {
  // The play screen's console.
  GameCore::GameFactory::SetMaker([](GameCore::OPTS aOpts) { return std::make_unique<NesCore::NES>(std::move(aOpts)); });
  VessaCore::AppScripts::Register(aRegistry);
}

void AppScreens::Attach(Stage::Engine& aEngine) { aEngine.AddFileDropHandler(&AppScreens::FileDropped); }

void AppScreens::FileDropped(const std::string& aPath) {
  auto& game = VessaCore::KIROGame::Instance();
  auto option = game.CurrentOption();
  // Without a current option there is no top screen; top is then null and the code below copes
  // with that.
  VessaCore::VessaScene* top = option ? option->Scene() : nullptr;
  if (PlainCartridge::IsCartridgeName(aPath)) {
    const GameFileCopy::Result r = PlainCartridge::Add(aPath);
    if (!r.gameName) {
      KIROCore::MyLog::error("dropped cartridge not added: " + r.error);
      if (top) top->ShowMessage("This is not NES rom!");
      return;
    }
    // The name comes from the result, not from the dropped path, since the two can differ when the
    // games folder already has another game of that name.
    game.GoTo(std::make_shared<VessaCore::MainSceneOption>(*r.gameName), true);
    return;
  }
  // The cast also gives null when top is null, so a picture dropped with no screen open ends in
  // the log line.
  if (auto* list = dynamic_cast<VessaCore::ListGameScriptEx*>(top)) {
    list->OnGalleryResult(aPath);
    return;
  }
  KIROCore::MyLog::log("dropped file ignored (a picture is imported on the game list): " + aPath);
}

std::string AppScreens::StartupScene() { return "FirstScene"; }

void AppScreens::OpenGame(const std::string& aGameName) {
  auto& game = VessaCore::KIROGame::Instance();
  // Preload comes first because this path skips the start-up screen, and the play screen depends
  // on the preferences.
  game.Preload();
  game.GoTo(std::make_shared<VessaCore::MainSceneOption>(aGameName), true);
}

void AppScreens::SetPreference(const std::string& aKey, int aValue) {
  // The three app preferences go through their holder, so the screens see the change.
  auto& game = VessaCore::KIROGame::Instance();
  // These three are switches: 1 or more turns one on, 0 or a negative value turns it off. Other
  // keys keep the number as given, and are dropped when no engine is running.
  if (aKey == VessaCore::KIROGame::SOUND_KEY) game.SetSettingSound(aValue > 0);
  else if (aKey == VessaCore::KIROGame::CREATED_DEFAULT_GAME_KEY) game.SetIsCreatedDefaultGame(aValue > 0);
  else if (aKey == VessaCore::KIROGame::SHOW_INTRO1_KEY) game.SetIsShowIntro1Dlg(aValue > 0);
  else if (auto* e = Stage::Engine::Current()) e->Prefs().SetInt(aKey, aValue);
}

}  // namespace Pelinor
