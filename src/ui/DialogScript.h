#pragma once
#include <functional>
#include <string>

#include "stage/Color.h"
#include "stage/Script.h"

namespace VessaCore {

// The shared modal dialog (template "Prefabs/DialogView"): a panel "MainDialog" with the texts
// "TitleText" and "Description" and the buttons "Action1Button", "Action2Button" and
// "CancelButton", each labelled by a text "Text" below it. Built by chained calls, then shown.
// A click on a button runs its action, then closes the dialog. A button a use does not set up
// keeps the label and action of its previous use, except the close button, which DialogUtils
// resets to close only, and the first button's colour, which it resets to the accent.
class DialogScript : public Stage::Script {
 public:
  using Action = std::function<void()>;

  static constexpr float EMPTY_HEIGHT = 150;  // panel height without a description
  static constexpr float BASE_HEIGHT = 200;   // with a description of one line
  static constexpr float LINE_HEIGHT = 80;    // added for each line break
  static constexpr Stage::Color ACCENT{0xE0 / 255.0f, 0x45 / 255.0f, 0x3A / 255.0f, 1};
  static constexpr Stage::Color DANGER{0xFF / 255.0f, 0x6B / 255.0f, 0x5E / 255.0f, 1};

  DialogScript& SetupAction1(const std::string& aText, Action aAction);
  DialogScript& SetupAction2(const std::string& aText, Action aAction);
  // The close button ("X"); a null action only closes.
  DialogScript& SetupActionCancel(Action aAction);
  // Paints the first button in the danger colour (a confirmation that deletes) or, by
  // default, the accent colour.
  DialogScript& SetupAction1Danger(bool aDanger);
  DialogScript& SetupTitle(const std::string& aTitle);
  // Also sizes the panel (keeping its width) for the description's lines.
  DialogScript& SetupDescription(const std::string& aDescription);
  void Show();
  void Close();
  bool IsShown() const;

  // Re-wires the button named aButtonName: its listeners are replaced by aAction (when not null)
  // followed by closing the dialog; its "Text" becomes aText.
  void SetupButton(const std::string& aButtonName, const std::string& aText, Action aAction);
};

}  // namespace VessaCore
