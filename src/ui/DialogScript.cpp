/*
 * Fills in and wires the dialog by looking up its parts by name below its own node; a part that is
 * not found is passed over. The action setups go through SetupButton, while Show and Close just
 * switch the node's active flag, so texts and listeners stay in place for the next use.
 */
#include "ui/DialogScript.h"

#include <algorithm>

#include "stage/Button.h"
#include "stage/Handle.h"
#include "stage/Image.h"
#include "stage/Node.h"
#include "stage/Text.h"
#include "ui/VessaExtension.h"

namespace VessaCore {

namespace {
// Accepts null, so a lookup result can be passed straight in.
void setText(Stage::Node* aNode, const std::string& aText) {
  if (!aNode) return;
  if (auto* t = aNode->GetComponent<Stage::Text>()) t->SetText(aText);
}
}  // namespace

DialogScript& DialogScript::SetupAction1(const std::string& aText, Action aAction) {
  SetupButton("Action1Button", aText, std::move(aAction));
  return *this;
}

DialogScript& DialogScript::SetupAction2(const std::string& aText, Action aAction) {
  SetupButton("Action2Button", aText, std::move(aAction));
  return *this;
}

DialogScript& DialogScript::SetupActionCancel(Action aAction) {
  SetupButton("CancelButton", "X", std::move(aAction));
  return *this;
}

DialogScript& DialogScript::SetupAction1Danger(bool aDanger) {
  if (Stage::Node* node = VessaExtension::FindDeepChild(&GetNode(), "Action1Button"))
    if (auto* image = node->GetComponent<Stage::Image>()) image->SetColor(aDanger ? DANGER : ACCENT);
  return *this;
}

DialogScript& DialogScript::SetupTitle(const std::string& aTitle) {
  setText(VessaExtension::FindDeepChild(&GetNode(), "TitleText"), aTitle);
  return *this;
}

DialogScript& DialogScript::SetupDescription(const std::string& aDescription) {
  if (Stage::Node* panel = VessaExtension::FindDeepChild(&GetNode(), "MainDialog")) {
    const auto breaks = std::count(aDescription.begin(), aDescription.end(), '\n');
    // Two line breaks give 200 + 80 * 2 = 360. Lines that come from word wrapping are not counted.
    const float height = aDescription.empty() ? EMPTY_HEIGHT : BASE_HEIGHT + LINE_HEIGHT * static_cast<float>(breaks);
    panel->GetRect().SetSize({panel->GetRect().Width(), height});
  }
  setText(VessaExtension::FindDeepChild(&GetNode(), "Description"), aDescription);
  return *this;
}

void DialogScript::Show() { GetNode().SetActive(true); }

void DialogScript::Close() { GetNode().SetActive(false); }

bool DialogScript::IsShown() const { return GetNode().ActiveSelf(); }

void DialogScript::SetupButton(const std::string& aButtonName, const std::string& aText, Action aAction) {
  Stage::Node* node = VessaExtension::FindDeepChild(&GetNode(), aButtonName);
  if (!node) return;
  if (auto* button = node->GetComponent<Stage::Button>()) {
    // The dialog is reused, so without this an earlier use's action would run as well.
    button->RemoveAllListeners();
    if (aAction) button->AddListener(std::move(aAction));
    // Added after the action, which may destroy the dialog; the handle is therefore tested at
    // click time instead of keeping a plain pointer.
    Stage::Handle<DialogScript> self(this);
    button->AddListener([self] {
      if (self) self->Close();
    });
  }
  // Searched below the button's node, because the buttons' labels share the name "Text".
  setText(VessaExtension::FindDeepChild(node, "Text"), aText);
}

}  // namespace VessaCore
