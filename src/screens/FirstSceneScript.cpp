#include "screens/FirstSceneScript.h"

#include "game/GameDef.h"
#include "ui/KIROGame.h"
#include "ui/ListGameOption.h"
#include "ui/MainSceneOption.h"
#include "util/GameSetting.h"
#include "util/SaveUtils.h"

namespace VessaCore {

void FirstSceneScript::InitScene() {
  using GameCore::GameDef;
  GameDef::SCREEN_W = 256;
  GameDef::SCREEN_H = 240;
  GameDef::SCAN_LENGTH = 256 * 240;
  GameDef::GAME_EXT = {".nes"};
}

void FirstSceneScript::StartScene() {
  KIROGame& game = KIROGame::Instance();
  game.Preload();
  const std::string quickSave = GameCore::GameSetting::GetSavePath(QUICK_SAVE);
  if (KIROCore::SaveUtils::IsFileExist(quickSave)) game.GoTo(std::make_shared<MainSceneOption>(quickSave), true);
  else game.GoTo(std::make_shared<ListGameOption>(), true);
}

}  // namespace VessaCore
