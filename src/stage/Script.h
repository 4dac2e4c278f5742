#pragma once
#include <nlohmann/json_fwd.hpp>

#include "stage/Component.h"
#include "stage/KeyEvent.h"

namespace Stage {

class Node;

// Base of behaviour attached to a node. Life events, in order:
//  OnCreated     once, when the node enters a loaded scene (a scene's or template's nodes are
//                all built before any of its scripts is created);
//  OnStart       once, before the first fixed step or frame that reaches the script;
//  OnFixedStep   50 times per second on the UI thread;
//  OnFrame(dt)   once per displayed frame, with the frame's duration in seconds (animations);
//  OnDestroyed   once, when the node is destroyed or its scene unloaded.
// Application events reach every script of the loaded scenes that gets steps: OnPause,
// OnResume, OnFocusLost, OnFocusGained; keys go to OnKey.
// Steps and events reach a script that is enabled on an active node (with active ancestors);
// a script with RunsWhileHidden also gets them while an ancestor is inactive.
// An exception escaping any of them is logged and ends that call only.
class Script : public Component {
 public:
  ~Script() override = default;

  // The "params" object of the layout entry that created the script (an empty object when
  // there is none); called before OnCreated.
  virtual void Configure(const nlohmann::json& /*aParams*/) {}
  virtual void OnCreated() {}
  virtual void OnStart() {}
  virtual void OnFixedStep() {}
  virtual void OnFrame(float /*aSeconds*/) {}
  virtual void OnDestroyed() {}
  virtual void OnPause() {}
  virtual void OnResume() {}
  virtual void OnFocusLost() {}
  virtual void OnFocusGained() {}
  virtual void OnKey(const KeyEvent& /*aEvent*/) {}

  bool RunsWhileHidden() const { return _runsWhileHidden; }
  void SetRunsWhileHidden(bool aValue) { _runsWhileHidden = aValue; }
  // Whether steps and events reach it now.
  bool GetsSteps() const;
  bool IsCreated() const { return _created; }
  bool IsStarted() const { return _started; }

  // Engine side: each runs the event once, guarded.
  void RunCreated();
  void RunStartIfNeeded();
  void RunDestroyed();
  // Gives OnCreated to every script in aRoot's tree not created yet (walk order).
  static void CreateAll(Node& aRoot);

 private:
  bool _runsWhileHidden = false;
  bool _created = false;
  bool _started = false;
  bool _destroyed = false;
};

}  // namespace Stage
