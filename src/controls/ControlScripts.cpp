/*
 * Ties each script class to the type name that layouts give it. The names are plain strings,
 * independent of the class names, so renaming a class must leave its string as it is or existing
 * layouts no longer match.
 */
#include "controls/ControlScripts.h"

#include "controls/DragButtonScript.h"
#include "controls/Keypad1Script.h"
#include "controls/Keypad2Script.h"
#include "controls/PressedPictureScript.h"
#include "controls/SupperButtonScript.h"
#include "stage/ScriptRegistry.h"

namespace Controls {

void ControlScripts::Register(Stage::ScriptRegistry& aRegistry) {
  aRegistry.Register<Keypad1Script>("Keypad1Script");
  aRegistry.Register<Keypad2Script>("Keypad2Script");
  aRegistry.Register<DragButtonScript>("DragButtonScript");
  aRegistry.Register<SupperButtonScript>("SupperButtonScript");
  aRegistry.Register<PressedPictureScript>("PressedPictureScript");
}

}  // namespace Controls
