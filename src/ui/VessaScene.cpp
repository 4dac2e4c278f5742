/*
 * Runs the life cycle shared by the screens and ties each one to the navigation option that opened
 * it. Requests made between steps, a message or a dirty mark, are only stored; OnFixedStep carries
 * them out on the engine's side, before UpdateScene. Controls are searched by name below the
 * canvas node taken in OnCreated, so lookups work from InitScene onwards.
 */
#include "ui/VessaScene.h"

#include "stage/Button.h"
#include "stage/Toggle.h"
#include "ui/KIROGame.h"
#include "ui/ToastUtils.h"
#include "ui/VessaExtension.h"
#include "util/base/MyLog.h"
#include "util/VessaSetting.h"

namespace VessaCore {

void VessaScene::HideOrShow(bool aIsShow) {
  if (Stage::Node* canvas = _canvas.Get()) canvas->SetActive(aIsShow);
  ToastUtils::Clean();
}

void VessaScene::ShowMessage(const std::string& aMessage) {
  std::lock_guard lock(_messageLock);
  _message = aMessage;
}

Stage::Node* VessaScene::Control(const std::string& aName) const {
  return VessaExtension::FindDeepChild(_canvas.Get(), aName);
}

bool VessaScene::OnClick(const std::string& aName, std::function<void()> aListener) const {
  Stage::Node* node = Control(aName);
  auto* button = node ? node->GetComponent<Stage::Button>() : nullptr;
  if (!button) {
    KIROCore::MyLog::error("screen control missing: button " + aName);
    return false;
  }
  button->AddListener(std::move(aListener));
  return true;
}

Stage::Toggle* VessaScene::ToggleControl(const std::string& aName) const {
  Stage::Node* node = Control(aName);
  auto* toggle = node ? node->GetComponent<Stage::Toggle>() : nullptr;
  if (!toggle) KIROCore::MyLog::error("screen control missing: toggle " + aName);
  return toggle;
}

void VessaScene::OnKey(const Stage::KeyEvent& aEvent) {
  // Key releases, automatic repeats and controller input are ignored, so holding Escape leaves one
  // screen, not several.
  if (aEvent.key != "Escape" || !aEvent.down || aEvent.repeat || aEvent.controller >= 0) return;
  const auto top = KIROGame::Instance().CurrentOption();
  // Covered screens keep running, so without this test a screen below could react to the same key.
  if (!top || top->Scene() != this) return;
  Stage::Node* node = Control("BackButton");
  auto* button = node && node->ActiveInHierarchy() ? node->GetComponent<Stage::Button>() : nullptr;
  // Going through the button runs the screen's own click listeners, and a hidden or disabled
  // button blocks Escape too.
  if (button && button->Enabled() && button->Interactable()) button->Click();
}

void VessaScene::OnCreated() {
  VessaSetting::LoadAppSetting();
  // GoTo pushes the option before requesting the load, so the opener is already on the stack here.
  _option = KIROGame::Instance().CurrentOption();
  _canvas = Stage::Handle<Stage::Node>(GetNode().Parent());
  _isDirty = false;
  {
    std::lock_guard lock(_messageLock);
    _message.reset();
  }
  InitScene();
  // Set after InitScene, so while that runs the option does not yet return this screen.
  if (_option) _option->SetScene(this);
}

void VessaScene::OnStart() {
  VessaSetting::LoadScreenSetting();
  StartScene();
}

void VessaScene::OnFixedStep() {
  std::optional<std::string> message;
  {
    std::lock_guard lock(_messageLock);
    // Taking the message out under the lock empties the slot, so it is shown once, and the toast
    // work runs with the lock released.
    message.swap(_message);
  }
  if (message && !message->empty()) ToastUtils::Show(*message);
  if (_isDirty) {
    // Cleared before the reload, so a SetDirty made inside ReloadScene takes effect at the next
    // step instead of being lost.
    _isDirty = false;
    ReloadScene();
  }
  UpdateScene();
}

void VessaScene::OnDestroyed() { DestroyScene(); }

}  // namespace VessaCore
