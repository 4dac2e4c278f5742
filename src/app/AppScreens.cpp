#include "app/AppScreens.h"

#include "screens/AppScripts.h"
#include "stage/Engine.h"
#include "stage/ScriptRegistry.h"
#include "ui/KIROGame.h"

namespace Pelinor {

void AppScreens::Register(Stage::ScriptRegistry& aRegistry) {
  VessaCore::AppScripts::Register(aRegistry);
}

std::string AppScreens::StartupScene() { return "FirstScene"; }

void AppScreens::SetPreference(const std::string& aKey, int aValue) {
  // The three app preferences go through their holder, so the screens see the change.
  auto& game = VessaCore::KIROGame::Instance();
  if (aKey == VessaCore::KIROGame::SOUND_KEY) game.SetSettingSound(aValue > 0);
  else if (aKey == VessaCore::KIROGame::CREATED_DEFAULT_GAME_KEY) game.SetIsCreatedDefaultGame(aValue > 0);
  else if (aKey == VessaCore::KIROGame::SHOW_INTRO1_KEY) game.SetIsShowIntro1Dlg(aValue > 0);
  else if (auto* e = Stage::Engine::Current()) e->Prefs().SetInt(aKey, aValue);
}

}  // namespace Pelinor
