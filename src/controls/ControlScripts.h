#pragma once

namespace Stage {
class ScriptRegistry;
}

namespace Controls {

// Registers the keypad scripts by the type names layouts use: "Keypad1Script",
// "Keypad2Script", "DragButtonScript", "SupperButtonScript", "PressedPictureScript".
class ControlScripts {
 public:
  static void Register(Stage::ScriptRegistry& aRegistry);
};

}  // namespace Controls
