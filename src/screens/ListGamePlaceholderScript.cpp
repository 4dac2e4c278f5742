/*
 * Sets up the top bar and an empty list area in two steps. InitScene chooses the buttons by
 * whether there is a screen to go back to, and measures the top bar. StartScene needs that measure
 * to size the list view, and puts a hint into a grid that has no children yet.
 */
#include "screens/ListGamePlaceholderScript.h"

#include "stage/Engine.h"
#include "stage/Text.h"
#include "ui/DialogScript.h"
#include "ui/DialogUtils.h"
#include "ui/KIROGame.h"
#include "ui/SettingGameOption.h"
#include "ui/VessaExtension.h"
#include "util/VessaSetting.h"

namespace VessaCore {

namespace {
void setActive(Stage::Node* aNode, bool aActive) {
  if (aNode) aNode->SetActive(aActive);
}
}  // namespace

void ListGamePlaceholderScript::InitScene() {
  KIROGame& game = KIROGame::Instance();
  if (Stage::Node* manage = Control("ManageButton")) setActive(VessaExtension::FindDeepChild(manage, "CheckImage"), false);
  Stage::Node* back = Control("BackButton");
  // StartScene takes this and 10 more off the canvas height: with a back button 100 high and a
  // canvas of 1920, the list gets 1920 - 120 - 10 = 1790.
  _paddingTop = (back ? static_cast<int>(back->GetRect().Height()) : 0) + 20;
  if (game.CanBack()) {
    setActive(Control("SettingButton"), false);
    setActive(Control("LoadSaveButton"), false);
    OnClick("BackButton", [] { KIROGame::Instance().GoBack(); });
    // The title moves right of the back button.
    if (Stage::Node* title = Control("Title")) {
      const Stage::Vec2 p = title->GetRect().AnchoredPosition();
      title->GetRect().SetAnchoredPosition({p.x + 112, p.y});
    }
  } else {
    setActive(back, false);
    OnClick("SettingButton", [] { KIROGame::Instance().GoTo(std::make_shared<SettingGameOption>(), false); });
  }
  OnClick("GuideButton", [] { GuideAction(); });
}

void ListGamePlaceholderScript::StartScene() {
  const int height = static_cast<int>(VessaSetting::CanvasHeight());
  if (Stage::Node* view = Control("ListGameView"); view && height > 0)
    VessaExtension::SetSize(*view, 0, static_cast<float>(height - _paddingTop - 10));
  // Until the library fills the grid, the empty list says what will be there.
  if (Stage::Node* content = Control("ContentView"); content && content->ChildCount() == 0) {
    // Anchors and pivot both sit at the top centre, so the hint keeps its distance of 320 from the
    // content's top edge whatever the content's height.
    Stage::Node* hint = content->CreateChild("EmptyHint");
    hint->GetRect().SetAnchors({0.5f, 1}, {0.5f, 1});
    hint->GetRect().SetPivot({0.5f, 1});
    hint->GetRect().SetAnchoredPosition({0, -320});
    hint->GetRect().SetSizeDelta({880, 200});
    auto* t = hint->AddComponent<Stage::Text>();
    t->SetText("Your games will appear here");
    t->SetFontSize(42);
    t->SetAlign(Stage::TextAlign::Center);
    t->SetColor({0x9A / 255.0f, 0xA1 / 255.0f, 0xAC / 255.0f, 1});
  }
}

void ListGamePlaceholderScript::GuideAction() {
  KIROGame& game = KIROGame::Instance();
  // The flag reads the other way round from its name: it is set to true by "Not show me again!",
  // and true skips the dialog. The page below opens in either case, without waiting for an answer.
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

}  // namespace VessaCore
