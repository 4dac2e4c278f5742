/*
 * Builds the grid of games and handles its taps, imports and deletions. InitScene finds the
 * controls and picks the top bar's buttons; StartScene then derives the slot sizes and the content
 * node, both of which LoadItems needs. LoadItems discards the whole grid and builds it anew at the
 * start, on return from another screen and after a successful import, while DeleteRom repaints its
 * one slot in place. An import runs from OpenGallery through OnGalleryResult and OnDataCome to
 * LoadItems. The tap listeners read _isManagingMode at the moment of the tap, so a change of mode
 * needs no new listeners.
 */
#include "screens/ListGameScriptEx.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <stdexcept>

#include "game/GameLibrary.h"
#include "screens/SlotPicture.h"
#include "stage/Button.h"
#include "stage/Engine.h"
#include "stage/GalleryPicker.h"
#include "stage/Image.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "ui/DialogScript.h"
#include "ui/DialogUtils.h"
#include "ui/GuideSceneOption.h"
#include "ui/KIROGame.h"
#include "ui/MainSceneOption.h"
#include "ui/SaveLoadGameOption.h"
#include "ui/SettingGameOption.h"
#include "ui/VessaExtension.h"
#include "ui/VessaResources.h"
#include "util/FolderUtils.h"
#include "game/GameSetting.h"
#include "util/base/MyLog.h"
#include "util/VessaSetting.h"

using GameCore::GameLibrary;
using KIROCore::FolderUtils;
using KIROCore::MyLog;

namespace VessaCore {

namespace {

constexpr Stage::Color ACCENT{0xE0 / 255.0f, 0x45 / 255.0f, 0x3A / 255.0f, 1};
constexpr Stage::Color DARK_TINT{0.1f, 0.1f, 0.1f, 1};
constexpr Stage::Color SURFACE{0x1E / 255.0f, 0x22 / 255.0f, 0x28 / 255.0f, 1};
constexpr float MANAGE_OUTLINE = 6;

void setActive(Stage::Node* aNode, bool aActive) {
  if (aNode) aNode->SetActive(aActive);
}

// Null when the slot has no "Button" child or that child has no button component; the callers then
// leave the slot without an action.
Stage::Button* slotButton(Stage::Node& aSlot) {
  Stage::Node* b = aSlot.FindChild("Button");
  return b ? b->GetComponent<Stage::Button>() : nullptr;
}

std::string lower(std::string s) {
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for bytes outside ASCII.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

void ListGameScriptEx::InitScene() {
  KIROGame& game = KIROGame::Instance();
  _isManagingMode = false;
  _visibleButtons.clear();
  _allItems.clear();

  Stage::Node* back = Control("BackButton");
  Stage::Node* loadSave = Control("LoadSaveButton");
  Stage::Node* setting = Control("SettingButton");
  Stage::Node* manage = Control("ManageButton");
  Stage::Node* guide = Control("GuideButton");
  // _visibleButtons takes only buttons that show outside manage mode. ChangeMode activates the
  // whole list again when the mode ends, so a button hidden below, such as the back button of a
  // list with nothing to go back to, would reappear if it were added.
  if (guide) _visibleButtons.emplace_back(guide);

  if (manage) {
    if (Stage::Node* t = VessaExtension::FindDeepChild(manage, "ManageText")) _manageText = t->GetComponent<Stage::Text>();
    _manageIcon = VessaExtension::FindDeepChild(manage, "Image");
    _checkIcon = VessaExtension::FindDeepChild(manage, "CheckImage");
  }
  // Matches _isManagingMode, which starts as false; ChangeMode swaps this icon with _manageIcon
  // later.
  setActive(_checkIcon.Get(), false);
  _paddingTop = (back ? static_cast<int>(back->GetRect().Height()) : 0) + 20;

  if (game.CanBack()) {
    setActive(setting, false);
    setActive(loadSave, false);
    if (back) _visibleButtons.emplace_back(back);
    OnClick("BackButton", [] { KIROGame::Instance().GoBack(); });
    // The title moves right of the back button.
    if (Stage::Node* title = Control("Title")) {
      const Stage::Vec2 p = title->GetRect().AnchoredPosition();
      title->GetRect().SetAnchoredPosition({p.x + 112, p.y});
    }
  } else {
    setActive(back, false);
    if (setting) _visibleButtons.emplace_back(setting);
    if (loadSave) _visibleButtons.emplace_back(loadSave);
    OnClick("LoadSaveButton", [] { KIROGame::Instance().GoTo(std::make_shared<SaveLoadGameOption>(false), false); });
    OnClick("SettingButton", [] { KIROGame::Instance().GoTo(std::make_shared<SettingGameOption>(), false); });
  }
  OnClick("ManageButton", [this] {
    _isManagingMode = !_isManagingMode;
    ChangeMode(_isManagingMode);
  });
  OnClick("GuideButton", [] { GuideAction(); });
}

void ListGameScriptEx::StartScene() {
  _screenWidth = static_cast<int>(VessaSetting::CanvasWidth());
  _screenHeight = static_cast<int>(VessaSetting::CanvasHeight());
  // Integer sizes, with 4 slots per row: a canvas 1080 wide gives slots of 1080 / 5 = 216 by 216 *
  // 3 / 4 = 162, and a padding of 216 / 5 = 43. LoadItems places everything by these three values.
  _itemWidth = _screenWidth / (ITEM_PER_ROW + 1);
  _itemHeight = _itemWidth * 3 / 4;
  _itemPadding = _itemWidth / (ITEM_PER_ROW + 1);
  if (Stage::Node* view = Control("ListGameView"))
    VessaExtension::SetSize(*view, 0, static_cast<float>(_screenHeight - _paddingTop - 10));
  _mainContentView = Control("ContentView");
  FolderUtils::VerifyDir(GameCore::GameSetting::GetRomRoot());

  KIROGame& game = KIROGame::Instance();
  if (!game.IsCreatedDefaultGame()) {
    // Stored before the attempt: a failed installation is not repeated at every start.
    game.SetIsCreatedDefaultGame(true);
    // The sizes and _mainContentView must be set by now, because a successful import already calls
    // LoadItems. The call at the end of this method covers a failed import and all later starts.
    OnDataCome(VessaResources::LoadResources("defaultgame"), DEFAULT_GAME);
    if (DialogScript* dialog = DialogUtils::Create()) {
      dialog->SetupTitle(TUTORIAL_TITLE)
          .SetupDescription(TUTORIAL_DESCRIPTION)
          .SetupAction1("Watch", [] { KIROGame::Instance().GoTo(std::make_shared<GuideSceneOption>(), false); })
          .SetupAction2("Cancel", nullptr);
      dialog->Show();
    }
  }
  LoadItems();
}

void ListGameScriptEx::OnKey(const Stage::KeyEvent& aEvent) {
  if (Stage::GalleryPicker::IsOpen()) return;
  VessaScene::OnKey(aEvent);
}

void ListGameScriptEx::ProcessBack(const std::optional<PageParams>&) { LoadItems(); }

void ListGameScriptEx::LoadItems() {
  Stage::Node* content = _mainContentView.Get();
  if (!content) return;
  const std::vector<std::string> games = GameLibrary::ListGames();
  _allItems.clear();
  _gameSlots.clear();
  // Out of the grid at once; the memory is freed at the end of the frame.
  while (content->ChildCount() > 0) content->Child(content->ChildCount() - 1)->Destroy();
  _allItems = games;

  // Rounds up to whole rows: (76 + 3) / 4 = 19. The content has a padding above, below and between
  // the rows, so with slots 162 high and a padding of 43 it is 43 * 20 + 162 * 19 = 3938 high.
  const int rows = (TOTAL_SLOTS + ITEM_PER_ROW - 1) / ITEM_PER_ROW;
  VessaExtension::SetSize(*content, 0, static_cast<float>(_itemPadding * (rows + 1) + _itemHeight * rows));

  // Centres a row and then shifts it 10 to the left. With a width of 1080, slots of 216 and a
  // padding of 43, this is (1080 - 864 - 129) / 2 - 10 = 33.
  const int x0 = (_screenWidth - ITEM_PER_ROW * _itemWidth - (ITEM_PER_ROW - 1) * _itemPadding) / 2 - 10;
  int x = x0, y = -(_itemHeight + _itemPadding);
  int index = 0;
  // Steps to the next grid position, wrapping after the last column. With the sizes above, x runs
  // 33, 292, 551, 810, and the fifth slot is back at 33 with y one step of 205 lower.
  auto advance = [&] {
    if (index % ITEM_PER_ROW == ITEM_PER_ROW - 1) {
      x = x0;
      y -= _itemHeight + _itemPadding;
    } else {
      x += _itemWidth + _itemPadding;
    }
    index++;
  };

  for (size_t i = 0; i < _allItems.size(); i++) {
    Stage::Node* slot = CreateSlot(index, SlotPicture::Load(_allItems[i] + GameLibrary::PICTURE_EXT), false, x, y);
    // Moves on before the null check, so a slot that could not be created leaves a gap and the
    // later games keep their positions.
    advance();
    if (!slot) continue;
    if (static_cast<int>(i) < TOTAL_SLOTS) {
      SetGameAction(*slot, _allItems[i]);
      _gameSlots.emplace_back(slot);
    } else {
      // Beyond the grid's slots: shown dark, does nothing.
      if (Stage::Node* p = slot->FindChild("Picture"))
        if (auto* img = p->GetComponent<Stage::Image>()) img->SetColor(DARK_TINT);
      if (auto* b = slotButton(*slot)) b->SetInteractable(false);
    }
  }
  // One decoded "empty" picture serves every empty slot of this build.
  std::shared_ptr<Stage::Texture> empty;
  // Does nothing when the games already fill the 76 slots or exceed them.
  for (size_t i = _allItems.size(); i < static_cast<size_t>(TOTAL_SLOTS); i++) {
    if (!empty) empty = VessaResources::LoadResourcesTexture("empty");
    if (!empty) continue;  // no slot, and the position stays
    Stage::Node* slot = CreateSlot(index, empty, true, x, y);
    advance();
    if (slot) SetEmptyAction(*slot);
  }
  // The slots are new nodes without an outline, so a rebuild during manage mode has to draw it
  // again.
  if (_isManagingMode) OutlineGames();
}

// Makes a slot from the template under the content node, sized by the values from StartScene.
// Returns null without an engine, a content node or an instance of the template, so callers must
// check the result.
Stage::Node* ListGameScriptEx::CreateSlot(int aIndex, std::shared_ptr<Stage::Texture> aPicture, bool aIsEmpty, float aX,
                                          float aY) {
  Stage::Engine* engine = Stage::Engine::Current();
  Stage::Node* content = _mainContentView.Get();
  if (!engine || !content) return nullptr;
  Stage::Node* slot = engine->Instantiate(SLOT_TEMPLATE, content);
  if (!slot) return nullptr;
  slot->SetName("Slot" + std::to_string(aIndex));
  Stage::Rect& r = slot->GetRect();
  r.SetLocalScale({1, 1, 1});
  r.SetLocalPosition({aX, aY, 0});
  r.SetSize({static_cast<float>(_itemWidth), static_cast<float>(_itemHeight)});
  SetSlotPicture(*slot, std::move(aPicture), aIsEmpty);
  return slot;
}

void ListGameScriptEx::SetSlotPicture(Stage::Node& aSlot, std::shared_ptr<Stage::Texture> aPicture, bool aIsEmpty) {
  // Without a "Picture" child the slot's own image carries the picture. Its colour is then left
  // alone below, since setting it would tint or hide the picture itself.
  Stage::Node* p = aSlot.FindChild("Picture");
  auto* img = p ? p->GetComponent<Stage::Image>() : aSlot.GetComponent<Stage::Image>();
  if (img) img->SetTexture(std::move(aPicture));
  // The "empty" picture brings its own rounded face; a game's picture, fitted into the slot,
  // shows the slot's face beside it.
  if (auto* face = aSlot.GetComponent<Stage::Image>(); face && p) face->SetColor(aIsEmpty ? Stage::Color::Clear() : SURFACE);
}

void ListGameScriptEx::SetGameAction(Stage::Node& aSlot, const std::string& aPath) {
  Stage::Button* button = slotButton(aSlot);
  if (!button) return;
  button->RemoveAllListeners();
  Stage::Handle<Stage::Node> slot(&aSlot);
  // One listener serves both modes. The path is captured by value because _allItems is replaced on
  // a rebuild, and the slot as a handle because its node may be destroyed while the dialog is
  // open; DeleteRom then gets null and skips the repainting.
  button->AddListener([this, slot, aPath] {
    if (_isManagingMode) {
      if (DialogScript* dialog = DialogUtils::Create()) {
        dialog->SetupTitle(DELETE_TITLE)
            .SetupDescription(DELETE_DESCRIPTION)
            .SetupAction1("Delete", [this, slot, aPath] { DeleteRom(slot.Get(), aPath); })
            .SetupAction1Danger(true)
            .SetupAction2("Cancel", nullptr);
        dialog->Show();
      }
      return;
    }
    // The main scene gets the file name alone, without the folder.
    KIROGame::Instance().GoTo(std::make_shared<MainSceneOption>(FolderUtils::GetFileNameInPath(aPath)), true);
  });
}

void ListGameScriptEx::SetEmptyAction(Stage::Node& aSlot) {
  Stage::Button* button = slotButton(aSlot);
  if (!button) return;
  // DeleteRom calls this on a slot that had a game. Without the removal, a tap would still run the
  // old listener for the deleted game as well.
  button->RemoveAllListeners();
  button->AddListener([this] {
    // Manage mode ends before the picker opens, so the grid that an import rebuilds comes up
    // without outlines and its games start when tapped.
    if (_isManagingMode) {
      _isManagingMode = false;
      ChangeMode(false);
    }
    OpenGallery();
  });
}

void ListGameScriptEx::OpenGallery() {
  // The answer arrives through a callback, possibly after this screen is gone. The handle then
  // yields null, the cast fails and the answer is dropped.
  Stage::Handle<Stage::Script> self(this);
  Stage::GalleryPicker::Pick(
      [self](const std::optional<std::string>& aPath) {
        if (auto* list = dynamic_cast<ListGameScriptEx*>(self.Get())) list->OnGalleryResult(aPath);
      },
      "Pick a File", "image/*", -1);
}

// Deletes the file first and changes the slot only if that worked. The slot becomes an empty one
// where it stands; the other games do not move up until the next LoadItems.
void ListGameScriptEx::DeleteRom(Stage::Node* iIconObject, const std::string& aName) {
  const std::string name = FolderUtils::GetFileNameInPath(aName);
  if (!GameLibrary::Delete(name)) {
    // The cartridge is still there: the slot keeps its game.
    ShowMessage("Can not delete!");
    return;
  }
  if (iIconObject) {
    if (auto texture = VessaResources::LoadResourcesTexture("empty")) SetSlotPicture(*iIconObject, texture, true);
    if (Stage::Node* b = iIconObject->FindChild("Button"))
      if (auto* img = b->GetComponent<Stage::Image>()) img->SetOutline(Stage::Color::Clear(), 0);
    // Takes the slot out of the list that OutlineGames walks; otherwise the next switch to manage
    // mode would outline it as a game. For the same reason its present outline has to be cleared
    // by hand above.
    std::erase_if(_gameSlots, [iIconObject](const Stage::Handle<Stage::Node>& h) { return h.Get() == iIconObject; });
    SetEmptyAction(*iIconObject);
  }
  ShowMessage("Rom Deleted!");
}

void ListGameScriptEx::OutlineGames() {
  // Draws or clears the outline according to _isManagingMode, so the same loop serves entering and
  // leaving the mode. Handles whose slot is gone are skipped.
  for (auto& h : _gameSlots) {
    Stage::Node* slot = h.Get();
    Stage::Node* b = slot ? slot->FindChild("Button") : nullptr;
    if (auto* img = b ? b->GetComponent<Stage::Image>() : nullptr)
      img->SetOutline(_isManagingMode ? ACCENT : Stage::Color::Clear(), _isManagingMode ? MANAGE_OUTLINE : 0);
  }
}

// Brings the screen in line with the mode but does not store it. Callers set _isManagingMode to
// the same value first, because OutlineGames reads the field and not this parameter.
void ListGameScriptEx::ChangeMode(bool aIsManaging) {
  if (aIsManaging) ShowMessage(MANAGE_MESSAGE);
  for (auto& h : _visibleButtons) setActive(h.Get(), !aIsManaging);
  if (Stage::Text* t = _manageText.Get()) t->SetText(aIsManaging ? "Done" : "Manage");
  setActive(_manageIcon.Get(), !aIsManaging);
  setActive(_checkIcon.Get(), aIsManaging);
  OutlineGames();
}

void ListGameScriptEx::GuideAction() {
  KIROGame& game = KIROGame::Instance();
  // True means that the user has switched the dialog off, despite the flag's name.
  if (!game.IsShowIntro1Dlg()) {
    if (DialogScript* dialog = DialogUtils::Create()) {
      dialog->SetupTitle(INTRO_TITLE)
          .SetupDescription(INTRO_DESCRIPTION)
          .SetupAction1("OK!", nullptr)
          .SetupAction2("Not show me again!", [] { KIROGame::Instance().SetIsShowIntro1Dlg(true); });
      dialog->Show();
    }
  }
  if (Stage::Engine* e = Stage::Engine::Current()) e->GetPlatform().OpenUrl(PELINOR_ROMS_URL);
}

void ListGameScriptEx::OnGalleryResult(const std::optional<std::string>& aPath) {
  if (!aPath) {
    ShowMessage("Please choose the downloaded image as rom!");
    return;
  }
  // A plain cartridge (a .nes file dropped on the picker) goes where dropped cartridges go:
  // copied into the games folder and started.
  if (lower(FolderUtils::GetExtension(*aPath)) == ".nes") {
    if (Stage::Engine* e = Stage::Engine::Current()) e->DropFile(*aPath);
    return;
  }
  try {
    std::string why;
    const auto data = GameLibrary::ReadPicked(*aPath, why);
    if (!data) MyLog::error(why);
    if (OnDataCome(data, FolderUtils::GetFileNameInPathNoExtension(*aPath))) ShowMessage("Rom Added!");
  } catch (const std::exception& e) {
    MyLog::logException(e);
    ShowMessage("Rom Error!");
  }
}

// Turns every std::exception into a log entry and false, so StartScene can call it for the default
// game without a handler of its own. Missing data takes the same way, through the throw below.
bool ListGameScriptEx::OnDataCome(const std::optional<KIROCore::Bytes>& aData, const std::string& aName) {
  try {
    if (!aData) throw std::invalid_argument("no data to import");
    const GameLibrary::Result r = GameLibrary::Import(*aData, aName);
    switch (r.outcome) {
      case GameLibrary::Outcome::NotRomImage:
        return false;
      case GameLibrary::Outcome::NotNesRom:
        ShowMessage("This is not NES rom!");
        return false;
      case GameLibrary::Outcome::WriteFailed:
        MyLog::error("ex001: " + r.why);
        ShowMessage("Rom Error!");
        return false;
      case GameLibrary::Outcome::Added:
        break;
    }
    // The grid is rebuilt before true is returned, so the new game is already in its slot when the
    // caller reports success.
    LoadItems();
    return true;
  } catch (const std::exception& e) {
    MyLog::error(std::string("ex001: ") + e.what());
    return false;
  }
}

}  // namespace VessaCore
