/*
 * Maps type names to factories; registering a name again replaces its factory, and Create calls
 * the factory anew, so scripts are not shared between calls.
 */
#include "stage/ScriptRegistry.h"

namespace Stage {

ScriptRegistry& ScriptRegistry::Global() {
  static ScriptRegistry registry;
  return registry;
}

void ScriptRegistry::Register(const std::string& aType, Factory aFactory) { _factories[aType] = std::move(aFactory); }

std::unique_ptr<Script> ScriptRegistry::Create(const std::string& aType) const {
  auto it = _factories.find(aType);
  if (it == _factories.end()) return nullptr;
  return it->second();
}

}  // namespace Stage
