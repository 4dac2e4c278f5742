#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "stage/Script.h"

namespace Stage {

// Makes script components by type name, as layouts name them ("scripts": [{"type": ...}]).
class ScriptRegistry {
 public:
  using Factory = std::function<std::unique_ptr<Script>()>;

  // The registry layouts use.
  static ScriptRegistry& Global();

  void Register(const std::string& aType, Factory aFactory);
  template <class T>
  void Register(const std::string& aType) {
    Register(aType, [] { return std::make_unique<T>(); });
  }
  bool Has(const std::string& aType) const { return _factories.count(aType) > 0; }
  // Null for an unknown type.
  std::unique_ptr<Script> Create(const std::string& aType) const;

 private:
  std::map<std::string, Factory> _factories;
};

}  // namespace Stage
