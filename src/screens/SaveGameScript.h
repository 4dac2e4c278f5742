#pragma once
#include <memory>
#include <string>
#include <vector>

#include "stage/Color.h"
#include "stage/Handle.h"
#include "stage/Node.h"
#include "ui/VessaScene.h"

namespace Stage {
class Texture;
}

namespace VessaCore {

// The save slots screen: the ten numbered slots of the data folder ("slot" + N + ".save",
// each with its picture beside it), to save into (opened from the play screen) or to load
// from. Slots are named "SaveSlot" + their slot index. It never reads or writes a snapshot
// itself: a save goes back to the play screen with the bare slot name, a load goes back with
// the save's full path, or opens the play screen alone with it.
//
// The slots lie in "SaveSlotArea" (the screen below its top bar): two rows by the screen's
// own rule when five fit across, else a scrolled grid of at least two a row (SaveSlotGrid).
// Pictures are shown upright, as they are stored.
class SaveGameScript : public VessaScene {
 public:
  static constexpr int TOTAL_GAME = 10;
  static constexpr const char* EMPTY = "empty";
  static constexpr Stage::Color DISABLED_TINT{0.1f, 0.1f, 0.1f, 1};
  static constexpr Stage::Color BLANK_TINT{1, 1, 1, 0.3f};

  // Layout params: "slotTemplate" (the slot, PreviewPrefab) and "canSaveTexture" (the
  // picture of a blank slot).
  void Configure(const nlohmann::json& aParams) override;
  void InitScene() override;
  void StartScene() override;
  void UpdateScene() override {}
  void ReloadScene() override {}
  void DestroyScene() override {}
  void HideOrShow(bool aIsShow) override;

  void LoadItems();
  // Every slot enabled (false) or disabled (true).
  void ReloadButtons(bool aIsHideAll);
  void EnableButton(Stage::Node& aButtonObject, bool aIsEnable);
  // Back to the play screen, which writes the save aSlot ("slot3.save").
  void Save(const std::string& aSlot);
  // The save at aSlot (a full path) restored: by the play screen below, or a new one.
  void Load(const std::string& aSlot);

  const std::vector<std::string>& AllItems() const { return _allItems; }
  bool CanSave() const { return _canSave; }
  int ItemSize() const { return _itemSize; }
  int ItemPadding() const { return _itemPadding; }

 private:
  void Tap(bool aIsBlank, const std::string& aSlotName, const std::string& aEntry);

  std::string _slotTemplate = "Prefabs/SaveSlot";
  std::string _canSaveTexturePath;
  std::shared_ptr<Stage::Texture> CanSaveTexture;
  int _itemSize = 0, _itemPadding = 0;
  int _screenWidth = 0, _screenHeight = 0;
  std::vector<std::string> _allItems;
  bool _canSave = false;
  std::vector<Stage::Handle<Stage::Node>> _allSaveObjects;
  std::vector<bool> _blankSlots;  // beside _allSaveObjects
};

}  // namespace VessaCore
