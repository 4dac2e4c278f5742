#pragma once
#include <string>

#include "stage/Handle.h"
#include "stage/Node.h"

namespace VessaCore {

class ToastScript;

// The one toast of the app, built from "Prefabs/ToastView" on first use (and again after it
// was destroyed with the screen it was last shown on). Screens normally reach it through
// VessaScene::ShowMessage.
class ToastUtils {
 public:
  static constexpr const char* TEMPLATE = "Prefabs/ToastView";

  static void Show(const std::string& aText) { Show(nullptr, aText); }
  // Puts the toast under aParent (default: the active "Background"; without one the message is
  // dropped), at the middle of the screen, and starts showing aText at its next step.
  static void Show(Stage::Node* aParent, const std::string& aText);
  // Only logs aText; no toast.
  static void ShowError(const std::string& aText);
  // Hides a toast that is showing, at once.
  static void Clean();
  // The toast object and its script, or null while there is none.
  static Stage::Node* Toast() { return _toast.Get(); }
  static ToastScript* GetScript();

 private:
  static Stage::Handle<Stage::Node> _toast;
};

}  // namespace VessaCore
