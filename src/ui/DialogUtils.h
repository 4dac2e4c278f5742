#pragma once
#include "stage/Handle.h"
#include "stage/Node.h"

namespace VessaCore {

class DialogScript;

// The one dialog of the app, built from "Prefabs/DialogView" on first use (and again after it
// was destroyed with the screen it was last placed in) and moved under the current screen at
// each use.
class DialogUtils {
 public:
  static constexpr const char* TEMPLATE = "Prefabs/DialogView";

  // Places the dialog as the last child of aParent (default: the active "Background"),
  // covering it, with its close button reset to close only, and returns its script; the
  // dialog is not shown yet. Without a parent it stays where it is. Null when the template
  // cannot be built.
  static DialogScript* Create(Stage::Node* aParent = nullptr);
  // The dialog object, or null while there is none.
  static Stage::Node* Dialog() { return _dialog.Get(); }

 private:
  static Stage::Handle<Stage::Node> _dialog;
};

}  // namespace VessaCore
