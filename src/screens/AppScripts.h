#pragma once

namespace Stage {
class ScriptRegistry;
}

namespace VessaCore {

// Every screen and widget script of the app, by the type name its layouts use.
class AppScripts {
 public:
  static void Register(Stage::ScriptRegistry& aRegistry);
};

}  // namespace VessaCore
