#include "screens/FirstSceneScript.h"

#include "ui/KIROGame.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "game/GameSetting.h"
#include "util/SaveUtils.h"

namespace VessaCore {

// The machine's constants are compile-time constants of GameDef, so there is nothing to set.
void FirstSceneScript::InitScene() {}

void FirstSceneScript::StartScene() {
  KIROGame& game = KIROGame::Instance();
  game.Preload();
  const std::string quickSave = GameCore::GameSetting::GetSavePath(QUICK_SAVE);
  if (KIROCore::SaveUtils::IsFileExist(quickSave)) game.GoTo(std::make_shared<MainSceneOption>(quickSave), true);
  else game.GoTo(std::make_shared<ListGameOption>(), true);
}

}  // namespace VessaCore
