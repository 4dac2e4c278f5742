/*
 * Shows the save slots and turns a tap into a request to save or load, which it passes to another
 * screen; no save file is read or written here. InitScene lists the slots and decides whether
 * saving is allowed, StartScene measures the area, and LoadItems then creates the slot objects
 * from both. Tap picks between Save and Load, and each of them leaves the screen. Enabling and
 * tinting of the slots goes through ReloadButtons and EnableButton.
 */
#include "screens/SaveGameScript.h"

#include <nlohmann/json.hpp>

#include "screens/SaveSlotGrid.h"
#include "screens/SlotPicture.h"
#include "stage/Button.h"
#include "stage/Engine.h"
#include "stage/Image.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "ui/DialogScript.h"
#include "ui/DialogUtils.h"
#include "ui/KIROGame.h"
#include "ui/MainSceneOption.h"
#include "ui/SaveLoadGameOption.h"
#include "ui/VessaExtension.h"
#include "game/GameSetting.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

namespace VessaCore {

namespace {

// Counts from 0, while the label on the slot counts from 1: "slot0.save" is shown as "Slot 1".
std::string slotName(int aIndex) { return "slot" + std::to_string(aIndex) + ".save"; }

Stage::Image* imageOf(Stage::Node* aNode) { return aNode ? aNode->GetComponent<Stage::Image>() : nullptr; }

}  // namespace

void SaveGameScript::Configure(const nlohmann::json& aParams) {
  // A missing parameter, or one that is not a string, leaves the present value as it is.
  if (aParams.is_object()) {
    if (auto t = aParams.find("slotTemplate"); t != aParams.end() && t->is_string()) _slotTemplate = *t;
    if (auto c = aParams.find("canSaveTexture"); c != aParams.end() && c->is_string()) _canSaveTexturePath = *c;
  }
}

void SaveGameScript::InitScene() {
  auto option = std::dynamic_pointer_cast<SaveLoadGameOption>(Option());
  OnClick("BackButton", [] { KIROGame::Instance().GoBack(); });
  // With no option, or one of another type, the cast gives null and the screen only loads.
  _canSave = option && option->CanSave();
  if (Stage::Engine* e = Stage::Engine::Current(); e && !_canSaveTexturePath.empty())
    CanSaveTexture = e->GetAssets().Picture(_canSaveTexturePath);

  _allItems.clear();
  int existing = 0;
  for (int i = 0; i < TOTAL_GAME; i++) {
    const std::string path = GameCore::GameSetting::GetSavePath(slotName(i));
    if (KIROCore::SaveUtils::IsFileExist(path)) {
      _allItems.push_back(path);
      existing++;
    } else {
      // The placeholder keeps the list in step with the slot numbers, since LoadItems derives each
      // slot's file name from its index in this list.
      _allItems.push_back(EMPTY);
    }
  }
  Stage::Engine* e = Stage::Engine::Current();
  Stage::Node* noData = e ? e->Find("NoDataImage") : nullptr;
  if (existing > 0 || _canSave) {
    if (noData) noData->SetActive(false);
  } else {
    // With no saves and no right to save, blank slots would be of no use, so the list is emptied
    // and the "no data" picture stands in their place.
    _allItems.clear();
    if (noData) noData->SetActive(true);
  }
  if (Stage::Node* title = Control("Title"))
    if (auto* t = title->GetComponent<Stage::Text>()) t->SetText(_canSave ? "Save or load" : "Load a game");
}

void SaveGameScript::StartScene() {
  Stage::Node* area = Control("SaveSlotArea");
  if (!area) area = ScreenObject();
  if (!area) return;
  _screenWidth = static_cast<int>(area->GetRect().Width());
  _screenHeight = static_cast<int>(area->GetRect().Height());
  _itemSize = _screenHeight / 4;
  _itemPadding = _screenHeight / 16;
  _allSaveObjects.clear();
  _blankSlots.clear();
  LoadItems();
}

void SaveGameScript::LoadItems() {
  Stage::Engine* engine = Stage::Engine::Current();
  Stage::Node* area = Control("SaveSlotArea");
  if (!engine || !area) return;
  // The grid works out its layout from the area and the number of entries, so its sizes replace
  // the ones StartScene estimated.
  const SaveSlotGrid grid(_screenWidth, _screenHeight, static_cast<int>(_allItems.size()));
  _itemSize = grid.ItemSize();
  _itemPadding = grid.ItemPadding();
  // Two rows lie in the area itself; a grid that scrolls lies in the view's content.
  Stage::Node* view = Control("SaveSlotView");
  Stage::Node* parent = area;
  if (grid.GetMode() == SaveSlotGrid::Mode::Scrolling && view) {
    parent = Control("SaveSlotContent");
    if (!parent) parent = area;
    else VessaExtension::SetSize(*parent, 0, static_cast<float>(std::max(grid.ContentHeight(), 1)));
  } else if (view) {
    view->SetActive(false);
  }

  // Counts the slots really placed, while i keeps the slot's number. If entry 0 is skipped, entry
  // 1 is still "Slot 2" but takes the first position.
  size_t placed = 0;
  for (size_t i = 0; i < _allItems.size(); i++) {
    const std::string& entry = _allItems[i];
    const std::string name = slotName(static_cast<int>(i));
    const bool blank = entry == EMPTY;
    // A save's picture lies beside it, under the save's whole path plus ".png".
    std::shared_ptr<Stage::Texture> picture = blank ? CanSaveTexture : SlotPicture::Load(entry + ".png");
    if (!picture) continue;  // no blank face: no slot, and the position stays
    Stage::Node* slot = engine->Instantiate(_slotTemplate, parent);
    if (!slot) continue;
    slot->SetName("SaveSlot" + std::to_string(i));
    Stage::Rect& r = slot->GetRect();
    r.SetLocalScale({1, 1, 1});  // stored upright, shown upright
    r.SetSize({static_cast<float>(_itemSize), static_cast<float>(_itemSize)});
    VessaExtension::SetLocalCenterPos(*slot, grid.Centres()[placed++]);
    Stage::Image* face = imageOf(slot->FindChild("Picture"));
    if (!face) face = imageOf(slot);
    if (face) face->SetTexture(picture);
    if (Stage::Node* label = VessaExtension::FindDeepChild(slot, "Text"))
      if (auto* t = label->GetComponent<Stage::Text>()) t->SetText("Slot " + std::to_string(i + 1));
    if (Stage::Node* b = slot->FindChild("Button"))
      if (auto* button = b->GetComponent<Stage::Button>(); button && !(blank && !_canSave))
        button->AddListener([this, blank, name, entry] { Tap(blank, name, entry); });
    _allSaveObjects.emplace_back(slot);
    // Appended together with _allSaveObjects, because EnableButton finds a slot's blank flag by
    // the same index.
    _blankSlots.push_back(blank);
  }
  ReloadButtons(false);
}

void SaveGameScript::Tap(bool aIsBlank, const std::string& aSlotName, const std::string& aEntry) {
  if (aIsBlank) {
    Save(aSlotName);
    return;
  }
  if (!_canSave) {
    Load(aEntry);
    return;
  }
  // Locks the slots behind the dialog. Cancel unlocks them again, as does the branch below when no
  // dialog could be made; Save and Load need not, since they leave the screen.
  ReloadButtons(true);
  if (DialogScript* dialog = DialogUtils::Create()) {
    dialog->SetupTitle("Save/Load")
        .SetupDescription("")
        .SetupAction1("Save", [this, aSlotName] { Save(aSlotName); })
        .SetupAction2("Load", [this, aEntry] { Load(aEntry); })
        .SetupActionCancel([this] { ReloadButtons(false); });
    dialog->Show();
  } else {
    ReloadButtons(false);
  }
}

void SaveGameScript::ReloadButtons(bool aIsHideAll) {
  for (auto& h : _allSaveObjects)
    if (Stage::Node* slot = h.Get()) EnableButton(*slot, !aIsHideAll);
}

void SaveGameScript::EnableButton(Stage::Node& aButtonObject, bool aIsEnable) {
  Stage::Color tint = aIsEnable ? Stage::Color::White() : DISABLED_TINT;
  // A blank slot cannot be loaded from: while only loading, its face is faint.
  if (aIsEnable && !_canSave)
    for (size_t i = 0; i < _allSaveObjects.size(); i++)
      if (_allSaveObjects[i].Get() == &aButtonObject && _blankSlots[i]) tint = BLANK_TINT;
  if (auto* img = imageOf(aButtonObject.FindChild("Picture"))) img->SetColor(tint);
  if (Stage::Node* b = aButtonObject.FindChild("Button"))
    if (auto* button = b->GetComponent<Stage::Button>()) button->SetInteractable(aIsEnable);
}

void SaveGameScript::HideOrShow(bool aIsShow) {
  VessaScene::HideOrShow(aIsShow);
  // Unlocks the slots on every change of visibility, so a lock left by Tap's dialog does not
  // outlast a visit to another screen.
  ReloadButtons(false);
}

void SaveGameScript::Save(const std::string& aSlot) {
  // Passes a bare file name such as "slot3.save", whereas Load below passes the full path from
  // _allItems.
  KIROGame::Instance().GoBack(PageParams{{PageParam::SaveGame, aSlot}});
}

void SaveGameScript::Load(const std::string& aSlot) {
  KIROGame& game = KIROGame::Instance();
  // If the game screen lies beneath, it is returned to with the save as a parameter. Otherwise, as
  // when coming from the game list, a main scene is opened for the save's path.
  if (game.IsBackPageIsMainGame()) game.GoBack(PageParams{{PageParam::LoadGame, aSlot}});
  else game.GoTo(std::make_shared<MainSceneOption>(aSlot), true);
}

}  // namespace VessaCore
