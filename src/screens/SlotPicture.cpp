/*
 * Turns a picture file into a texture in two stages, reading and then size-limited decoding; a
 * failure in either gives a 1x1 texture instead of null.
 */
#include "screens/SlotPicture.h"

#include "stage/Texture.h"
#include "util/ImageCodec.h"
#include "util/base/MyLog.h"
#include "util/SaveUtils.h"

namespace VessaCore {

std::shared_ptr<Stage::Texture> SlotPicture::Load(const std::string& aPath) {
  const auto data = KIROCore::SaveUtils::LoadFile(aPath);
  // A missing file is not logged, unlike an undecodable one below.
  if (!data) return std::make_shared<Stage::Texture>(1, 1);
  auto image = KIROCore::ImageCodec::Decode(*data, MAX_SIDE);
  if (!image) {
    KIROCore::MyLog::log("picture not readable: " + aPath);
    return std::make_shared<Stage::Texture>(1, 1);
  }
  return Stage::Texture::FromPixels(image->width, image->height, Stage::PixelLayout::RGBA, image->rgba.data());
}

}  // namespace VessaCore
