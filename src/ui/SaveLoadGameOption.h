#pragma once
#include "ui/SceneOptionBase.h"

namespace VessaCore {

// Opens the save slots screen; it may write snapshots only when opened from the play screen.
class SaveLoadGameOption : public SceneOptionBase {
 public:
  SaveLoadGameOption() : SceneOptionBase(SceneId::SAVELOAD_SCENE) {}
  explicit SaveLoadGameOption(bool aCanSave) : SceneOptionBase(SceneId::SAVELOAD_SCENE), _canSave(aCanSave) {}

  bool CanSave() const { return _canSave; }
  void SetCanSave(bool aValue) { _canSave = aValue; }

 private:
  bool _canSave = false;
};

}  // namespace VessaCore
