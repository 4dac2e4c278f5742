#pragma once
#include <string>

namespace Stage {

// A key of the keyboard or a button of a game controller going down or up.
struct KeyEvent {
  // SDL's key name for the keyboard ("Left", "Return", "Z"); SDL's button name for a game
  // controller ("a", "b", "dpup", "start", ...).
  std::string key;
  bool down = true;
  bool repeat = false;  // a held keyboard key repeating
  int controller = -1;  // -1 for the keyboard, else the controller's instance id
};

}  // namespace Stage
