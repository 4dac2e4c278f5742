#include "app/AppScreens.h"

#include "stage/ScriptRegistry.h"

namespace Pelinor {

void AppScreens::Register(Stage::ScriptRegistry& aRegistry) {
  // The screens register here as they arrive, for example:
  //   aRegistry.Register<VessaCore::FirstSceneScript>("FirstSceneScript");
  (void)aRegistry;
}

std::string AppScreens::StartupScene() { return "FirstScene"; }

}  // namespace Pelinor
