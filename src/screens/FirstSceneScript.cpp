#include "screens/FirstSceneScript.h"

#include "game/GameDef.h"
#include "ui/KIROGame.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "game/GameSetting.h"
#include "util/SaveUtils.h"

namespace VessaCore {

// The console constants (GameDef) are fixed at compile time; nothing is left to set.
void FirstSceneScript::InitScene() {}

void FirstSceneScript::StartScene() {
  KIROGame& game = KIROGame::Instance();
  game.Preload();
  const std::string quickSave = GameCore::GameSetting::GetSavePath(QUICK_SAVE);
  if (KIROCore::SaveUtils::IsFileExist(quickSave)) game.GoTo(std::make_shared<MainSceneOption>(quickSave), true);
  else game.GoTo(std::make_shared<ListGameOption>(), true);
}

}  // namespace VessaCore
