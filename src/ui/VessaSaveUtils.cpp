/*
 * Stores boolean settings as integers in the running engine's preferences, and moves pictures
 * between files, textures and raw bytes. Both picture readers go through decode, which turns a
 * decoding exception into an empty result, so callers test a value instead of catching.
 */
#include "ui/VessaSaveUtils.h"

#include <algorithm>

#include "stage/Engine.h"
#include "stage/ImageCodec.h"
#include "stage/Texture.h"
#include "util/ImageCodec.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

using KIROCore::MyLog;

namespace VessaCore {

namespace {

// Looked up on each call because the running engine can change; null when there is none.
Stage::Preferences* store() {
  Stage::Engine* engine = Stage::Engine::Current();
  return engine ? &engine->Prefs() : nullptr;
}

// Decoded with the hardened decoder: these files come from users' ROM images.
std::optional<KIROCore::ImageCodec::Image> decode(const KIROCore::Bytes& aData) {
  try {
    return KIROCore::ImageCodec::Decode(aData);
  } catch (const std::exception& e) {
    MyLog::logException(e);
    return std::nullopt;
  }
}

}  // namespace

void VessaSaveUtils::SaveBoolSetting(const std::string& aName, bool aValue) {
  if (Stage::Preferences* prefs = store()) prefs->SetInt(aName, aValue ? 1 : 0);
  else MyLog::error("preference " + aName + " not stored: no engine is running");
}

bool VessaSaveUtils::LoadBoolSetting(const std::string& aName) {
  Stage::Preferences* prefs = store();
  // A missing name, a zero, a negative number and a missing engine all read as false.
  return prefs && prefs->GetInt(aName, 0) > 0;
}

bool VessaSaveUtils::SaveTexture(const Stage::Texture& aTexture, const std::string& aPath, bool aIsOverWrite) {
  // Checked before encoding, so a refused save does no encoding work and logs nothing here.
  if (!aIsOverWrite && KIROCore::SaveUtils::IsFileExist(aPath)) return false;
  const auto png = Stage::ImageCodec::EncodePng(aTexture, true);
  if (!png) {
    MyLog::error("picture not encoded: " + aPath);
    return false;
  }
  if (!KIROCore::SaveUtils::SaveFile(*png, aPath, true)) {
    MyLog::error("picture not written: " + aPath);
    return false;
  }
  return true;
}

bool VessaSaveUtils::LoadTexture(const std::string& aPath, Stage::Texture& aTexture) {
  if (!KIROCore::SaveUtils::IsFileExist(aPath)) return false;
  const auto data = KIROCore::SaveUtils::LoadFile(aPath);
  if (!data) return false;
  const auto image = decode(*data);
  if (!image) {
    MyLog::error("picture not readable: " + aPath);
    return false;
  }
  // Resized only after decoding has succeeded, which keeps the old picture on failure, and before
  // Pixels is called, so that the buffer has room for the copy.
  aTexture.Resize(image->width, image->height);
  uint8_t* out = aTexture.Pixels();
  const uint8_t* in = image->rgba.data();
  const size_t n = image->rgba.size();
  if (aTexture.Layout() == Stage::PixelLayout::RGBA) {
    std::copy(in, in + n, out);
  } else {
    // Other layouts are filled with alpha first: the source bytes 10, 20, 30, 255 become 255, 10,
    // 20, 30.
    for (size_t i = 0; i < n; i += 4) {
      out[i] = in[i + 3];
      out[i + 1] = in[i];
      out[i + 2] = in[i + 1];
      out[i + 3] = in[i + 2];
    }
  }
  aTexture.Apply();
  return true;
}

std::optional<KIROCore::Bytes> VessaSaveUtils::GetRawTextureData(const std::optional<KIROCore::Bytes>& aData) {
  if (!aData) return std::nullopt;
  // Not const, so that the pixel buffer can be moved out at the end instead of copied.
  auto image = decode(*aData);
  if (!image) {
    MyLog::error("picture data not readable");
    return std::nullopt;
  }
  return std::move(image->rgba);
}

}  // namespace VessaCore
