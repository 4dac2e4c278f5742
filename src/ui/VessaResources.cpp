/*
 * Fetches packaged resources through the running engine's assets, as bytes or as a picture, and
 * logs each failure while returning an empty result.
 */
#include "ui/VessaResources.h"

#include "stage/Engine.h"
#include "stage/Texture.h"
#include "util/base/MyLog.h"

using KIROCore::MyLog;

namespace VessaCore {

std::optional<KIROCore::Bytes> VessaResources::LoadResources(const std::string& aFileName) {
  Stage::Engine* engine = Stage::Engine::Current();
  // Without an engine the result is empty as well, so that case is logged like a missing resource.
  auto data = engine ? engine->GetAssets().ResourceBytes(aFileName) : std::nullopt;
  if (!data) MyLog::error("resource not loaded: " + aFileName);
  return data;
}

std::shared_ptr<Stage::Texture> VessaResources::LoadResourcesTexture(const std::string& aFileName) {
  Stage::Engine* engine = Stage::Engine::Current();
  auto texture = engine ? engine->GetAssets().ResourcePicture(aFileName) : nullptr;
  if (!texture) MyLog::error("resource picture not loaded: " + aFileName);
  return texture;
}

}  // namespace VessaCore
