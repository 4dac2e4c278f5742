#pragma once
#include <optional>
#include <string>

#include "util/base/Bytes.h"

namespace Stage {
class Texture;
}

namespace VessaCore {

// Boolean settings in the engine's preference store, and picture files.
class VessaSaveUtils {
 public:
  // 1 for true, 0 for false under aName, written through at once.
  static void SaveBoolSetting(const std::string& aName, bool aValue);
  // The integer under aName (0 when there is none) > 0.
  static bool LoadBoolSetting(const std::string& aName);

  // The texture as an RGBA PNG at aPath, written atomically (a temporary file renamed over
  // the old one), so a failed write never leaves a broken picture. False when aIsOverWrite is
  // false and the file exists, or when it cannot be encoded or written (logged).
  static bool SaveTexture(const Stage::Texture& aTexture, const std::string& aPath, bool aIsOverWrite);
  // Decodes the file (PNG or JPEG, by content) into aTexture, which takes the picture's size.
  // False, with the texture unchanged, when the file is missing or is no readable picture.
  static bool LoadTexture(const std::string& aPath, Stage::Texture& aTexture);
  // The picture's raw pixel bytes (RGBA, row 0 at the top); nothing for no data or a picture
  // that cannot be decoded (logged).
  static std::optional<KIROCore::Bytes> GetRawTextureData(const std::optional<KIROCore::Bytes>& aData);
};

}  // namespace VessaCore
