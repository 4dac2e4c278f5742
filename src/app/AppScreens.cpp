#include "app/AppScreens.h"

#include "stage/Engine.h"
#include "stage/ScriptRegistry.h"

namespace Pelinor {

void AppScreens::Register(Stage::ScriptRegistry& aRegistry) {
  // The screens register here as they arrive, for example:
  //   aRegistry.Register<VessaCore::FirstSceneScript>("FirstSceneScript");
  (void)aRegistry;
}

std::string AppScreens::StartupScene() { return "FirstScene"; }

void AppScreens::SetPreference(const std::string& aKey, int aValue) {
  // Until the app's own preference holder exists, straight into the store.
  if (auto* e = Stage::Engine::Current()) e->Prefs().SetInt(aKey, aValue);
}

}  // namespace Pelinor
