/*
 * Binds script classes to the names by which layouts ask for them, in a registry owned by the
 * caller. Dialog and toast scripts and the screens are registered here directly, while the keypads
 * are delegated to ControlScripts.
 */
#include "screens/AppScripts.h"

#include "controls/ControlScripts.h"
#include "screens/AudioManagerScript.h"
#include "screens/FirstSceneScript.h"
#include "screens/GameScreenScript.h"
#include "screens/GameSettingScript.h"
#include "screens/GuideScreenScript.h"
#include "screens/ListGameScriptEx.h"
#include "screens/SaveGameScript.h"
#include "screens/TurboSpeedScript.h"
#include "stage/ScriptRegistry.h"
#include "ui/DialogScript.h"
#include "ui/ToastScript.h"

namespace VessaCore {

// Each string has to equal the type name written in the layouts; renaming a class alone does not
// change it, and a new screen script needs its own entry here.
void AppScripts::Register(Stage::ScriptRegistry& aRegistry) {
  // Shared templates.
  aRegistry.Register<DialogScript>("DialogScript");
  aRegistry.Register<ToastScript>("ToastScript");
  // Keypads.
  Controls::ControlScripts::Register(aRegistry);
  // Screens.
  aRegistry.Register<FirstSceneScript>("FirstSceneScript");
  aRegistry.Register<GameSettingScript>("GameSettingScript");
  aRegistry.Register<GuideScreenScript>("GuideScreenScript");
  aRegistry.Register<ListGameScriptEx>("ListGameScriptEx");
  aRegistry.Register<SaveGameScript>("SaveGameScript");
  aRegistry.Register<GameScreenScript>("GameScreenScript");
  aRegistry.Register<AudioManagerScript>("AudioManagerScript");
  aRegistry.Register<TurboSpeedScript>("TurboSpeedScript");
}

}  // namespace VessaCore
