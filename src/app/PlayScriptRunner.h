#pragma once
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>

#include "app/PlayScript.h"
#include "stage/Vec2.h"

namespace Stage {
class Engine;
class Node;
}  // namespace Stage

namespace Pelinor {

// Runs a play script on the UI thread, one step per display frame (an engine frame hook).
// Taps, drags, keys and application events are made as SDL events and go through the
// engine's event entry like real input. The engine quits with 0 after the last command or
// `quit`, and with 1 at the first failing command (its line and text go to aErr).
class PlayScriptRunner {
 public:
  // How `pref KEY VALUE` is carried out (the app routes it as the settings screen would).
  using PrefSetter = std::function<void(const std::string& aKey, int aValue)>;

  PlayScriptRunner(Stage::Engine& aEngine, PlayScript aScript, FILE* aErr, PrefSetter aPrefs);
  // Installs the runner as a frame hook of the engine.
  void Attach();
  // One step; called each frame.
  void Tick();
  bool Finished() const { return _finished; }

  // The node a target names: NAME (the first active one), NAME#N (the Nth active one, from
  // 0), PARENT/NAME (a descendant NAME of an active PARENT, any depth of parts), or null.
  static Stage::Node* Resolve(Stage::Engine& aEngine, const std::string& aTarget);
  // Whether an active, visible text contains aText.
  static bool TextShown(Stage::Engine& aEngine, const std::string& aText);

 private:
  void Fail(const std::string& aWhy);
  void Next();
  void Mouse(uint32_t aType, Stage::Vec2 aScreen);
  void Window(uint8_t aEvent);
  void App(uint32_t aType);
  void KeyEvent(const std::string& aKey, bool aDown);
  bool StartCommand();  // true when the command is complete

  Stage::Engine& _engine;
  PlayScript _script;
  FILE* _err;
  PrefSetter _prefs;
  size_t _index = 0;
  bool _started = false;
  bool _finished = false;
  int64_t _deadline = 0;
  int _phase = 0;
  Stage::Vec2 _from, _to;
};

}  // namespace Pelinor
