#pragma once
#include <string>

#include "ui/SceneOptionBase.h"

namespace VessaCore {

// Opens the play screen with a game file name of the games folder ("2048.nes") or the full
// path of a snapshot file ending in ".save".
class MainSceneOption : public SceneOptionBase {
 public:
  MainSceneOption() : SceneOptionBase(SceneId::MAIN_SCENE) {}
  explicit MainSceneOption(std::string aGameName) : SceneOptionBase(SceneId::MAIN_SCENE), _gameName(std::move(aGameName)) {}

  const std::string& GameName() const { return _gameName; }
  void SetGameName(std::string aName) { _gameName = std::move(aName); }

 private:
  std::string _gameName;
};

}  // namespace VessaCore
