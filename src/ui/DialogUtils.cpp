#include "ui/DialogUtils.h"

#include "stage/Engine.h"
#include "ui/DialogScript.h"
#include "util/base/MyLog.h"

namespace VessaCore {

Stage::Handle<Stage::Node> DialogUtils::_dialog;

DialogScript* DialogUtils::Create(Stage::Node* aParent) {
  Stage::Engine* engine = Stage::Engine::Current();
  if (!engine) return nullptr;
  if (!aParent) aParent = engine->Find("Background");
  if (!_dialog) {
    Stage::Node* built = engine->Instantiate(TEMPLATE, aParent);
    if (!built) return nullptr;
    _dialog = Stage::Handle<Stage::Node>(built);
  }
  Stage::Node* dialog = _dialog.Get();
  if (aParent) {
    dialog->SetParent(aParent);
    Stage::Rect& r = dialog->GetRect();
    r.SetLocalScale({1, 1, 1});
    r.SetOffsetMin({0, 0});
    r.SetOffsetMax({0, 0});
  }
  auto* script = dialog->GetComponent<DialogScript>();
  if (!script) {
    KIROCore::MyLog::error(std::string(TEMPLATE) + " carries no DialogScript");
    return nullptr;
  }
  // A use that sets no close action gets a close button that only closes, not the action an
  // earlier dialog gave it, and an accent first button, whatever colour an earlier one had.
  script->SetupActionCancel(nullptr);
  script->SetupAction1Danger(false);
  return script;
}

}  // namespace VessaCore
