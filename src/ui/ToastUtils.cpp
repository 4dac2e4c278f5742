/*
 * Shares one toast node between screens, building it on demand and moving it under the requested
 * parent for each message.
 */
#include "ui/ToastUtils.h"

#include "stage/Engine.h"
#include "ui/ToastScript.h"
#include "util/base/MyLog.h"

namespace VessaCore {

Stage::Handle<Stage::Node> ToastUtils::_toast;

ToastScript* ToastUtils::GetScript() {
  Stage::Node* toast = _toast.Get();
  return toast ? toast->GetComponent<ToastScript>() : nullptr;
}

void ToastUtils::Show(Stage::Node* aParent, const std::string& aText) {
  Stage::Engine* engine = Stage::Engine::Current();
  if (!engine) return;
  if (!aParent) aParent = engine->Find("Background");
  if (!aParent) return;
  // The handle is empty before the first use and after the node was destroyed; otherwise the same
  // node is reused.
  if (!_toast) {
    Stage::Node* built = engine->Instantiate(TEMPLATE, aParent);
    if (!built) return;
    _toast = Stage::Handle<Stage::Node>(built);
  }
  Stage::Node* toast = _toast.Get();
  // Needed for a reused toast too, since its script detaches it when the animation ends.
  toast->SetParent(aParent);
  toast->GetRect().SetLocalScale({1, 1, 1});
  toast->SetWorldPosition({0, 0, 0});
  if (ToastScript* script = toast->GetComponent<ToastScript>()) script->Show(aText);
  else KIROCore::MyLog::error(std::string(TEMPLATE) + " carries no ToastScript");
}

void ToastUtils::ShowError(const std::string& aText) { KIROCore::MyLog::log(aText); }

void ToastUtils::Clean() {
  ToastScript* script = GetScript();
  // ForceHide leaves a message still waiting for its fixed step, so that one appears afterwards.
  if (script && script->IsShowed()) script->ForceHide();
}

}  // namespace VessaCore
