#pragma once
#include <memory>
#include <optional>
#include <string>

#include "util/base/Bytes.h"

namespace Stage {
class Texture;
}

namespace VessaCore {

// Resources packaged with the app (assets/resources), by name without extension.
class VessaResources {
 public:
  // The whole resource ("defaultgame"); nothing (logged) when it is missing or unreadable.
  static std::optional<KIROCore::Bytes> LoadResources(const std::string& aFileName);
  // The resource as a picture ("empty"), a texture of its own; null (logged) when it cannot be
  // loaded.
  static std::shared_ptr<Stage::Texture> LoadResourcesTexture(const std::string& aFileName);
};

}  // namespace VessaCore
