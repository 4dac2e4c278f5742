// `pelinor pack` and `pelinor unpack` through the built program.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ProgramRun.h"
#include "core/console/CartridgeBuilder.h"
#include "game/KIRORom.h"
#include "game/KIRORomWriter.h"
#include "util/ImageCodec.h"
#include "util/PngWriter.h"
#include "util/SaveUtils.h"
#include "util/TempDir.h"

using KIROCore::Bytes;
using KIROCore::ImageCodec;
using KIROCore::SaveUtils;
using PelinorTest::runPelinor;

namespace {

// A cartridge that paints the backdrop red and then waits.
Bytes redCartridge() {
  PelinorTest::CartridgeBuilder b;
  // Setting the palette address takes two writes to $2006, high byte first, so $16 lands at $3F00,
  // the backdrop colour. Three groups of 5 bytes make 15, which puts the jump at $800F, its own
  // target; code added before it needs a new target.
  b.prg = {
      0xA9, 0x3F, 0x8D, 0x06, 0x20,  // LDA #$3F; STA $2006
      0xA9, 0x00, 0x8D, 0x06, 0x20,  // LDA #$00; STA $2006
      0xA9, 0x16, 0x8D, 0x07, 0x20,  // LDA #$16 (red); STA $2007
      0x4C, 0x0F, 0x80,              // JMP *
  };
  return b.build();
}

// An unreadable file gives empty bytes, so a missing output fails the comparison that follows.
Bytes load(const std::string& aPath) { return SaveUtils::LoadFile(aPath).value_or(Bytes{}); }

class PackUnpack : public PelinorTest::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    game = path("red.nes");
    // A fatal failure here keeps the test body from running without its cartridge.
    ASSERT_TRUE(SaveUtils::SaveFile(redCartridge(), game, true));
  }
  std::string game;
};

}  // namespace

TEST_F(PackUnpack, UnpackGivesBackTheCartridgeByteForByte) {
  // 40 by 30 differs from the 256 by 240 of a played frame, so the width of a cover tells where it
  // came from.
  const ImageCodec::Image photo{40, 30, std::vector<uint8_t>(40 * 30 * 4, 90)};
  const Bytes jpegCover = ImageCodec::EncodeJpeg(photo);
  ASSERT_TRUE(SaveUtils::SaveFile(jpegCover, path("cover.jpg"), true));
  ASSERT_TRUE(KIROCore::PngWriter::Write(path("cover.png"), 40, 30, 4, photo.rgba.data()));
  struct Case {
    const char* name;
    std::string options;
    int version;
  };
  const Case cases[] = {
      {"version 2, cover from play", "", 2},
      {"version 1, cover from play", " --version 1", 1},
      {"version 2, JPEG cover", " --cover " + path("cover.jpg"), 2},
      {"version 1, PNG cover", " --cover " + path("cover.png") + " --version 1", 1},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string image = path("red" + std::to_string(n) + ".nes.jpg");
    // The count goes up only after both names are built, so the image and the folder of a case
    // share a number: red0.nes.jpg and out0.
    const std::string out = path("out" + std::to_string(n++));
    const auto packed = runPelinor("pack " + game + " --out " + image + c.options);
    ASSERT_EQ(packed.code, 0) << packed.out;
    // The image is read back through KIRORom first, so a wrong version shows here and not only as
    // a failed unpack.
    const GameCore::KIRORom rom(load(image));
    ASSERT_TRUE(rom.IsValid()) << rom.Error();
    EXPECT_EQ(rom.Version(), c.version);

    const auto unpacked = runPelinor("unpack " + image + " --out " + out);
    ASSERT_EQ(unpacked.code, 0) << unpacked.out;
    // stem() takes off only the last extension, which leaves the cartridge name that unpack
    // writes.
    const std::string name = std::filesystem::path(image).stem().string();  // red0.nes
    EXPECT_EQ(load(out + "/" + name), redCartridge());
    const Bytes picture = load(out + "/" + name + ".png");
    EXPECT_EQ(picture, *rom.JpgData());  // the image's picture, unchanged
    // The file is named .png but holds a JPEG whatever the cover was, so a PNG cover has been
    // converted by pack.
    ASSERT_EQ(ImageCodec::Detect(picture), ImageCodec::Format::Jpeg);
    const auto cover = ImageCodec::Decode(picture);
    ASSERT_TRUE(cover);
    if (c.options.find("cover.jpg") != std::string::npos) {
      // Only a JPEG cover can be compared byte for byte, since a PNG is encoded anew.
      EXPECT_EQ(picture, jpegCover);
    }
    if (c.options.find("--cover") == std::string::npos) {
      // The game's own picture: the red backdrop it painted.
      EXPECT_EQ(cover->width, 256);
      EXPECT_EQ(cover->height, 240);
      // Row 120, column 128, four bytes a pixel: (120 * 256 + 128) * 4 = 123392.
      const uint8_t* centre = &cover->rgba[(120 * 256 + 128) * 4];
      // The margin of 60 asks for a clear red, not an exact value, as JPEG changes colours a
      // little.
      EXPECT_GT(centre[0], centre[1] + 60) << int(centre[0]) << "," << int(centre[1]) << "," << int(centre[2]);
      EXPECT_GT(centre[0], centre[2] + 60);
    } else {
      EXPECT_EQ(cover->width, 40);
    }
  }
}

TEST_F(PackUnpack, RefusalsAndUsageErrors) {
  ASSERT_TRUE(SaveUtils::SaveFile(Bytes{'n', 'o', 't', ' ', 'a', ' ', 'r', 'o', 'm'}, path("junk.nes"), true));
  // A picture under a proper name with no cartridge in it; 8 * 8 * 4 = 256 bytes of pixels.
  ASSERT_TRUE(SaveUtils::SaveFile(ImageCodec::EncodeJpeg({8, 8, std::vector<uint8_t>(256, 7)}), path("photo.nes.jpg"), true));
  const Bytes image = GameCore::KIRORomWriter::Write(load(path("photo.nes.jpg")), redCartridge());
  // The same valid image goes under three names, so mario.jpg and mario.NES.jpg are refused for
  // their names alone: the case of the ending matters.
  for (const char* name : {"mario.jpg", "mario.NES.jpg", "good.nes.jpg"})
    ASSERT_TRUE(SaveUtils::SaveFile(image, path(name), true));
  ASSERT_TRUE(SaveUtils::SaveFile(Bytes(9, 1), path("short.nes.jpg"), true));
  // A plain file used as a folder makes writing fail whatever the rights of the user.
  ASSERT_TRUE(SaveUtils::SaveFile(Bytes{1}, path("blocker"), true));
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  // 64 marks a wrong command line, 1 a command that was understood but failed, and 0 goes with the
  // help text.
  const Case cases[] = {
      {"pack", 64, "no cartridge given"},
      {"pack " + game, 64, "--out FILE is needed"},
      {"pack " + game + " --out", 64, "--out needs a file"},
      {"pack " + game + " --out x.nes.jpg --version 3", 64, "--version needs 1 or 2"},
      {"pack " + game + " --out x.nes.jpg --bogus", 64, "unknown option '--bogus'"},
      {"pack " + game + " " + game + " --out x.nes.jpg", 64, "more than one cartridge"},
      {"unpack", 64, "no ROM image given"},
      {"unpack " + path("good.nes.jpg"), 64, "--out DIR is needed"},
      {"unpack " + path("good.nes.jpg") + " --cover x", 64, "unknown option '--cover'"},
      {"--help", 0, "pelinor pack GAME.nes --out NAME.nes.jpg"},
      {"pack --help", 0, "pelinor unpack IMAGE --out DIR"},
      {"pack " + path("junk.nes") + " --out " + path("j.nes.jpg"), 1, "Not a valid NES ROM."},
      {"pack " + path("missing.nes") + " --out " + path("m.nes.jpg"), 1, "cannot read"},
      {"pack " + game + " --out " + path("c.nes.jpg") + " --cover " + path("junk.nes"), 1, "not a JPEG or PNG picture"},
      {"pack " + game + " --out " + path("blocker/x.nes.jpg"), 1, "cannot write"},
      {"unpack " + path("photo.nes.jpg") + " --out " + path("o"), 1, "not a ROM image"},
      {"unpack " + path("short.nes.jpg") + " --out " + path("o"), 1, "shorter than its 12-byte trailer"},
      {"unpack " + path("mario.jpg") + " --out " + path("o"), 1, "This is not NES rom!"},
      {"unpack " + path("mario.NES.jpg") + " --out " + path("o"), 1, "This is not NES rom!"},
      {"unpack " + path("good.nes.jpg") + " --out " + path("blocker"), 1, "cannot write"},
      {"unpack " + path("missing.nes.jpg") + " --out " + path("o"), 1, "cannot read"},
  };
  for (const Case& c : cases) {
    const auto o = runPelinor(c.args);
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.out;
    EXPECT_NE(o.out.find(c.says), std::string::npos) << c.args << "\n" << o.out;
  }
  // Nothing was written for the refused images, nor beside the blocker.
  EXPECT_FALSE(std::filesystem::exists(path("o")) && !std::filesystem::is_empty(path("o")));
  // A pack refused for its cartridge or its cover must leave no output file.
  EXPECT_FALSE(std::filesystem::exists(path("j.nes.jpg")));
  EXPECT_FALSE(std::filesystem::exists(path("c.nes.jpg")));
  // A name pack warns about still packs.
  const auto warned = runPelinor("pack " + game + " --out " + path("plain.jpg"));
  EXPECT_EQ(warned.code, 0);
  EXPECT_NE(warned.out.find("NAME.nes.jpg"), std::string::npos) << warned.out;
}
