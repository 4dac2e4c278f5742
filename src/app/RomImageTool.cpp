/*
 * Packs a cartridge file and a cover picture into one ROM image, and splits such an image back
 * into its two files. Both directions read their input through readFile, check it with the console
 * or the image reader, and write output only once those checks have passed. When packing gets no
 * cover, the game is run without input and its last frame is used. Refusals go to the error stream
 * with EXIT_REFUSED, and the result line or paths go to the output stream.
 */
#include "app/RomImageTool.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "core/console/NES.h"
#include "game/GameDef.h"
#include "game/KIRORom.h"
#include "game/KIRORomWriter.h"
#include "util/FolderUtils.h"
#include "game/GameSetting.h"
#include "util/ImageCodec.h"
#include "util/IOUtils.h"
#include "util/SaveUtils.h"

using KIROCore::Bytes;
using KIROCore::ImageCodec;

namespace Pelinor {

namespace {

namespace fs = std::filesystem;

// The whole file, refusing folders, missing files and files above aLimit before reading.
std::optional<Bytes> readFile(const std::string& aPath, long long aLimit, FILE* aErr) {
  // The error_code forms of the filesystem calls report failure through ec instead of throwing, so
  // a bad path ends in a message.
  std::error_code ec;
  if (!fs::is_regular_file(aPath, ec)) {
    std::fprintf(aErr, "cannot read %s\n", aPath.c_str());
    return std::nullopt;
  }
  const auto size = fs::file_size(aPath, ec);
  if (!ec && static_cast<long long>(size) > aLimit) {
    // The shift turns bytes into MiB: a limit of 64 << 20 prints as 64.
    std::fprintf(aErr, "%s: larger than %lld MiB, refused\n", aPath.c_str(), aLimit >> 20);
    return std::nullopt;
  }
  auto data = KIROCore::SaveUtils::LoadFile(aPath);
  if (!data) std::fprintf(aErr, "cannot read %s\n", aPath.c_str());
  return data;
}

}  // namespace

// A few seconds of play without input; the last picture as a JPEG.
Bytes RomImageTool::CoverFromPlay(const Bytes& aRom, FILE* aErr) {
  // Holds one frame of 256 by 240 pixels. If the game stops before its first frame arrives, the
  // cover is this uniform fill.
  std::vector<uint32_t> last(256 * 240, 0x000000FF);
  GameCore::OPTS opts;
  // Each frame overwrites the one before, so after the loop the buffer holds the last one
  // delivered. The callback refers to last, which is declared before the console and so outlives
  // it.
  opts.onFrame = [&last](const uint32_t* f) { std::memcpy(last.data(), f, last.size() * sizeof(uint32_t)); };
  opts.onAudioSample = [](double, double) {};
  NesCore::NES nes(opts);
  // Outside the try below: a cartridge that cannot be loaded throws to the caller, while a crash
  // during play still gives a cover.
  nes.loadROMData(aRom);
  // A crash can show in two ways, as the isCrash flag, which ends the loop without a note, or as
  // an exception.
  for (int f = 0; f < COVER_FRAMES && !nes.isCrash; f++) {
    try {
      nes.frame(false);
    } catch (const std::exception& e) {
      if (aErr) std::fprintf(aErr, "note: the game crashed at frame %d (%s); its last picture is the cover\n", f, e.what());
      break;
    }
  }
  return ImageCodec::EncodeJpeg(ImageCodec::FromFrame(last.data()), COVER_QUALITY);
}

// The steps run from reading to writing: cartridge, trial load, cover, image, file. A refusal at
// any step before the save returns without having touched the output path.
int RomImageTool::Pack(const PackOptions& o, FILE* out, FILE* err) {
  const auto rom = readFile(o.rom, static_cast<long long>(GameCore::KIRORom::MAX_ROM_SIZE), err);
  if (!rom) return EXIT_REFUSED;
  // Only what the console can load is packed.
  try {
    GameCore::OPTS quiet;
    NesCore::NES probe(quiet);
    probe.loadROMData(*rom);
  } catch (const std::exception& e) {
    std::fprintf(err, "%s: %s\n", o.rom.c_str(), e.what());
    return EXIT_REFUSED;
  }

  Bytes cover;
  if (o.cover) {
    const auto picture = readFile(*o.cover, MAX_IMAGE_FILE, err);
    if (!picture) return EXIT_REFUSED;
    // Decoded even when the picture is a JPEG that goes in unchanged, so a file that only looks
    // like a picture is refused.
    const auto decoded = ImageCodec::Decode(*picture);
    if (!decoded) {
      std::fprintf(err, "%s: not a JPEG or PNG picture\n", o.cover->c_str());
      return EXIT_REFUSED;
    }
    // A JPEG goes in unchanged; anything else becomes one, as the file has to start with a JPEG.
    cover = ImageCodec::Detect(*picture) == ImageCodec::Format::Jpeg
                ? *picture
                : ImageCodec::EncodeJpeg(*decoded, COVER_QUALITY);
  } else {
    try {
      cover = CoverFromPlay(*rom, err);
    } catch (const std::exception& e) {
      std::fprintf(err, "%s: cannot make a cover: %s\n", o.rom.c_str(), e.what());
      return EXIT_REFUSED;
    }
  }

  Bytes image;
  try {
    image = GameCore::KIRORomWriter::Write(cover, *rom, o.version);
  } catch (const std::exception& e) {
    std::fprintf(err, "%s: %s\n", o.rom.c_str(), e.what());
    return EXIT_REFUSED;
  }
  if (!KIROCore::SaveUtils::SaveFile(image, o.out, true)) {
    std::fprintf(err, "cannot write %s\n", o.out.c_str());
    return EXIT_REFUSED;
  }
  const std::string name = KIROCore::FolderUtils::GetFileNameInPathNoExtension(o.out);
  // The picture extension is already off the name: "mario.nes.jpg" leaves "mario.nes", whose
  // extension is checked. A mismatch only adds a note, as the image is already written, and the
  // result is still EXIT_DONE.
  if (!GameCore::GameDef::IsGameExt(KIROCore::FolderUtils::GetExtension(name)))
    std::fprintf(err, "note: the import names the game after the file; %s imports only when named NAME.nes.jpg\n",
                 o.out.c_str());
  std::fprintf(out, "%s: version %d ROM image of %zu bytes\n", o.out.c_str(), o.version, image.size());
  return EXIT_DONE;
}

int RomImageTool::Unpack(const std::string& aImage, const std::string& aDir, FILE* out, FILE* err) {
  const auto data = readFile(aImage, MAX_IMAGE_FILE, err);
  if (!data) return EXIT_REFUSED;
  // An optional lets the image be built inside the try, where its constructor may throw, and still
  // be used after it.
  std::optional<GameCore::KIRORom> rom;
  try {
    rom.emplace(*data);
  } catch (const std::exception& e) {
    std::fprintf(err, "%s: %s\n", aImage.c_str(), e.what());
    return EXIT_REFUSED;
  }
  // A file can be refused without an exception, so validity is checked before RomData and JpgData
  // are dereferenced below.
  if (!rom->IsValid()) {
    std::fprintf(err, "%s: %s\n", aImage.c_str(), rom->Error().c_str());
    return EXIT_REFUSED;
  }
  // mario.nes.jpg holds the game mario.nes.
  const std::string game = KIROCore::FolderUtils::GetFileNameInPathNoExtension(aImage);
  const std::string ext = KIROCore::FolderUtils::GetExtension(game);
  // The game's name becomes a path inside aDir, so it has to be a plain file name with a game
  // extension. This is settled before the folder is created.
  if (!GameCore::GameDef::IsGameExt(ext) || !GameCore::GameSetting::IsPlainFileName(game)) {
    std::fprintf(err, "%s: This is not NES rom! (a ROM image is named NAME.nes.jpg)\n", aImage.c_str());
    return EXIT_REFUSED;
  }
  std::error_code ec;
  fs::create_directories(aDir, ec);
  // With aDir "out" and the image mario.nes.jpg, the two files are out/mario.nes and
  // out/mario.nes.png.
  const std::string romPath = (fs::path(aDir) / game).string();
  const std::string picturePath = romPath + ".png";
  // The cartridge first, then its picture; a failure leaves neither behind.
  if (!KIROCore::SaveUtils::SaveFile(*rom->RomData(), romPath, true)) {
    std::fprintf(err, "cannot write %s\n", romPath.c_str());
    return EXIT_REFUSED;
  }
  if (!KIROCore::SaveUtils::SaveFile(*rom->JpgData(), picturePath, true)) {
    KIROCore::IOUtils::TryDeleteFile(romPath);
    std::fprintf(err, "cannot write %s\n", picturePath.c_str());
    return EXIT_REFUSED;
  }
  std::fprintf(out, "%s\n%s\n", romPath.c_str(), picturePath.c_str());
  return EXIT_DONE;
}

}  // namespace Pelinor
