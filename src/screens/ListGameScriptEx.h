#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "stage/Handle.h"
#include "stage/Node.h"
#include "ui/VessaScene.h"
#include "util/base/Bytes.h"

namespace Stage {
class Text;
class Texture;
}  // namespace Stage

namespace VessaCore {

// The game list, the library's home screen: a scrolling grid of TOTAL_SLOTS slots, four per
// row, named "Slot" + index. The installed games come first, in name order, each showing its
// picture and starting the game when tapped; the empty slots that follow open the gallery
// picker to import a ROM image. Manage mode turns taps on games into deletions. On the very
// first start it installs the default game and offers the tutorial.
class ListGameScriptEx : public VessaScene {
 public:
  static constexpr int ITEM_PER_ROW = 4;
  static constexpr int TOTAL_SLOTS = 76;
  static constexpr const char* SLOT_TEMPLATE = "Prefabs/GameSlot";
  static constexpr const char* DEFAULT_GAME = "2048.nes";

  static constexpr const char* TUTORIAL_TITLE = "Tutorial?";
  static constexpr const char* TUTORIAL_DESCRIPTION =
      "Do you want to watch tutorial\nto know how to add free roms?\nFree, safe, fun!";
  static constexpr const char* INTRO_TITLE = "Had you downloaded rom?";
  static constexpr const char* INTRO_DESCRIPTION =
      "Your downloaded rom will be in your image gallery. Tap on empty slot to import it!\nEnjoy!";
  static constexpr const char* DELETE_TITLE = "Delete?";
  static constexpr const char* DELETE_DESCRIPTION = "This game will be removed\nThis slot will become empty";
  static constexpr const char* MANAGE_MESSAGE = "Click to delete rom\nand take back free slot!";

  void InitScene() override;
  void StartScene() override;
  void UpdateScene() override {}
  void ReloadScene() override {}
  void DestroyScene() override {}
  // Escape is the back button's, except while the gallery picker is open over the list: then
  // it closes the picker only.
  void OnKey(const Stage::KeyEvent& aEvent) override;
  // Back on top: the grid is built again, whatever the result.
  void ProcessBack(const std::optional<PageParams>& aParam) override;

  void ChangeMode(bool aIsManaging);
  // Rebuilds the grid from the games folder.
  void LoadItems();
  // Deletes the game at aName (a path or file name) shown on the slot iIconObject.
  void DeleteRom(Stage::Node* iIconObject, const std::string& aName);

  // The gallery picker's answer: a picked file's path, or nothing.
  void OnGalleryResult(const std::optional<std::string>& aPath);
  // Imports the ROM image aData as the game aName ("mario.nes"); true when it was added
  // (the grid rebuilt). Messages for the user are shown here, except "Rom Added!".
  bool OnDataCome(const std::optional<KIROCore::Bytes>& aData, const std::string& aName);

  // The intro dialog (until the user switches it off), then the ROM-image page in the browser.
  static void GuideAction();

  // The grid's games (full paths), in slot order.
  const std::vector<std::string>& AllItems() const { return _allItems; }
  bool IsManagingMode() const { return _isManagingMode; }
  int ItemWidth() const { return _itemWidth; }
  int ItemHeight() const { return _itemHeight; }
  int ItemPadding() const { return _itemPadding; }

 private:
  Stage::Node* CreateSlot(int aIndex, std::shared_ptr<Stage::Texture> aPicture, bool aIsEmpty, float aX, float aY);
  void SetSlotPicture(Stage::Node& aSlot, std::shared_ptr<Stage::Texture> aPicture, bool aIsEmpty);
  void SetGameAction(Stage::Node& aSlot, const std::string& aPath);
  void SetEmptyAction(Stage::Node& aSlot);
  void OpenGallery();
  void OutlineGames();

  int _paddingTop = 0;
  int _itemWidth = 0, _itemHeight = 0, _itemPadding = 0;
  int _screenWidth = 0, _screenHeight = 0;
  Stage::Handle<Stage::Node> _mainContentView;
  Stage::Handle<Stage::Text> _manageText;
  Stage::Handle<Stage::Node> _manageIcon, _checkIcon;
  std::vector<Stage::Handle<Stage::Node>> _visibleButtons;
  std::vector<std::string> _allItems;
  // The slots that show a game now (outlined in manage mode).
  std::vector<Stage::Handle<Stage::Node>> _gameSlots;
  bool _isManagingMode = false;
};

}  // namespace VessaCore
