#pragma once
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "stage/Handle.h"
#include "stage/Node.h"
#include "stage/Script.h"
#include "ui/PageParam.h"
#include "ui/SceneOptionBase.h"

namespace Stage {
class Toggle;
}

namespace VessaCore {

// Base of every screen script. It sits on a child of the screen's root object (the "screen
// object", normally "Background"), which hiding the screen deactivates, and turns the
// engine's life events into the operations every screen implements:
//  created        data folder read, the option that opened the screen taken, InitScene;
//  start          display metrics read (first "Canvas" found), StartScene;
//  each fixed step  a waiting message shown as a toast, ReloadScene when marked dirty,
//                 UpdateScene;
//  destroyed      DestroyScene.
// A hidden screen keeps getting its steps; a screen that must not work while covered stops
// itself in HideOrShow.
class VessaScene : public Stage::Script {
 public:
  VessaScene() { SetRunsWhileHidden(true); }

  virtual void InitScene() = 0;
  virtual void StartScene() = 0;
  virtual void UpdateScene() = 0;
  virtual void ReloadScene() = 0;
  virtual void DestroyScene() = 0;
  // Shows or hides the screen's root object, then hides any toast that is showing.
  virtual void HideOrShow(bool aIsShow);
  // Keeps the message for a toast at the next fixed step (the latest message wins). Any thread.
  virtual void ShowMessage(const std::string& aMessage);
  // The screen is the top one again; aParam is the result of the screen that closed.
  virtual void ProcessBack(const std::optional<PageParams>& /*aParam*/) {}

  // The option that opened this screen; null for a screen not opened through GoTo.
  const std::shared_ptr<SceneOptionBase>& Option() const { return _option; }
  // The screen's root object (the parent of the script's object), null once destroyed.
  Stage::Node* ScreenObject() const { return _canvas.Get(); }
  // Runs ReloadScene once at the next fixed step.
  void SetDirty() { _isDirty = true; }

  // Escape works the top screen's "BackButton", where it has one.
  void OnKey(const Stage::KeyEvent& aEvent) override;

  void OnCreated() final;
  void OnStart() final;
  void OnFixedStep() final;
  void OnDestroyed() final;

 protected:
  // A control of this screen by name: a child of the screen object, else any descendant.
  Stage::Node* Control(const std::string& aName) const;
  // Adds a click listener to the button of that control; false (logged) when there is none.
  bool OnClick(const std::string& aName, std::function<void()> aListener) const;
  // The toggle of that control, or null (logged).
  Stage::Toggle* ToggleControl(const std::string& aName) const;

 private:
  std::mutex _messageLock;
  std::optional<std::string> _message;
  bool _isDirty = false;
  Stage::Handle<Stage::Node> _canvas;
  std::shared_ptr<SceneOptionBase> _option;
};

}  // namespace VessaCore
