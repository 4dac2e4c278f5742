#pragma once
#include <cstdio>
#include <optional>
#include <string>

#include "util/base/Bytes.h"

namespace Pelinor {

// `pelinor pack` and `pelinor unpack`: turns a cartridge into a ROM image the gallery import
// takes, and a ROM image back into the cartridge and its picture.
class RomImageTool {
 public:
  static constexpr int EXIT_DONE = 0;
  static constexpr int EXIT_REFUSED = 1;  // not a cartridge, not a ROM image, or a file error
  // Frames run to make a cover when none is given: three seconds of play.
  static constexpr int COVER_FRAMES = 180;
  static constexpr int COVER_QUALITY = 85;
  // A picked file larger than this is refused without being read.
  static constexpr long long MAX_IMAGE_FILE = 64ll << 20;

  struct PackOptions {
    std::string rom;
    std::string out;
    std::optional<std::string> cover;
    int version = 2;
  };
  static int Pack(const PackOptions& aOptions, FILE* aOut, FILE* aErr);
  // A cover: the game's picture after COVER_FRAMES frames of play without input, as a JPEG
  // (the last picture before a crash, noted on aErr unless it is null). Throws when the console cannot load it.
  static KIROCore::Bytes CoverFromPlay(const KIROCore::Bytes& aRom, FILE* aErr);
  // Writes NAME.nes and NAME.nes.png into aDir (created when missing), NAME.nes being the
  // image's file name without its picture extension.
  static int Unpack(const std::string& aImage, const std::string& aDir, FILE* aOut, FILE* aErr);
};

}  // namespace Pelinor
