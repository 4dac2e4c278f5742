/*
 * Saves, loads and decodes small pictures through VessaSaveUtils and VessaResources, using real
 * files in the fixture's folder. The successful round trips write the sample with SaveTexture,
 * read it back by another route and compare ToRGBA bytes, so the result does not depend on how a
 * texture lays out its pixels in memory. The failure cases check that the old file, the folder or
 * the target texture stays as it was. Failed writes and failed resource lookups must also show up
 * in the fixture's list of errors.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "UiFixture.h"
#include "stage/Texture.h"
#include "ui/VessaResources.h"
#include "ui/VessaSaveUtils.h"
#include "util/ImageCodec.h"
#include "util/SaveUtils.h"

using namespace VessaCore;
namespace fs = std::filesystem;

namespace {

class PictureFiles : public UiFixture {
 protected:
  std::string Path(const std::string& aName) const { return (dir / aName).string(); }
  // A 3 x 2 picture whose pixels differ.
  static std::shared_ptr<Stage::Texture> Sample() {
    auto t = std::make_shared<Stage::Texture>(3, 2);
    // At four bytes a pixel the 24 bytes run 1, 12, 23 up to 23 * 11 + 1 = 254. None wraps and no
    // two are equal, so a swapped channel, row or column breaks a comparison.
    for (size_t i = 0; i < t->ByteSize(); i++) t->Pixels()[i] = static_cast<uint8_t>(i * 11 + 1);
    return t;
  }
  // The result of LoadFile is dereferenced without a check, so use this only on files the test has
  // already written.
  static KIROCore::Bytes Read(const std::string& aPath) { return *KIROCore::SaveUtils::LoadFile(aPath); }
  // Counts regular files directly in the folder. Subfolders are neither counted nor entered, so
  // creating one does not change the number.
  int FilesIn(const fs::path& aDir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(aDir)) n += e.is_regular_file();
    return n;
  }
};

TEST_F(PictureFiles, SaveTextureWritesAnRgbaPngThatReadsBackTheSame) {
  auto tex = Sample();
  ASSERT_TRUE(VessaSaveUtils::SaveTexture(*tex, Path("slot1.save.png"), false));
  const auto decoded = KIROCore::ImageCodec::Decode(Read(Path("slot1.save.png")));
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->width, 3);
  EXPECT_EQ(decoded->height, 2);
  EXPECT_EQ(decoded->rgba, tex->ToRGBA());
  const auto png = Read(Path("slot1.save.png"));
  // The offset is fixed by the PNG format: 8 signature bytes, then 4 each for chunk length, chunk
  // name, width and height, put the bit depth at 24 and the colour type at 25.
  EXPECT_EQ(png[25], 6);  // colour type 6: RGBA, 8 bits
}

TEST_F(PictureFiles, SaveTextureKeepsAnExistingFileUnlessAskedToOverwrite) {
  KIROCore::SaveUtils::SaveFile({'o', 'l', 'd'}, Path("p.png"), true);
  EXPECT_FALSE(VessaSaveUtils::SaveTexture(*Sample(), Path("p.png"), false));
  EXPECT_EQ(Read(Path("p.png")), (KIROCore::Bytes{'o', 'l', 'd'}));
  EXPECT_TRUE(VessaSaveUtils::SaveTexture(*Sample(), Path("p.png"), true));
  EXPECT_TRUE(KIROCore::ImageCodec::Decode(Read(Path("p.png"))));
}

TEST_F(PictureFiles, AFailedWriteReportsFalseAndLeavesNoPartOfAFile) {
  fs::create_directories(dir / "pics");
  const int before = FilesIn(dir / "pics");
  // The folder "missing" is never created, so this also pins down that SaveTexture does not make
  // parent folders.
  EXPECT_FALSE(VessaSaveUtils::SaveTexture(*Sample(), (dir / "pics" / "missing" / "p.png").string(), true));
  EXPECT_FALSE(errors.empty());
  // A path that is a folder cannot be replaced by the picture either; the folder stays.
  fs::create_directories(dir / "pics" / "taken.png");
  // Overwriting is allowed here, so the refusal must come from the folder in the way and not from
  // the flag.
  EXPECT_FALSE(VessaSaveUtils::SaveTexture(*Sample(), (dir / "pics" / "taken.png").string(), true));
  EXPECT_TRUE(fs::is_directory(dir / "pics" / "taken.png"));
  EXPECT_EQ(FilesIn(dir / "pics"), before);  // no temporary file left behind
}

TEST_F(PictureFiles, LoadTextureTakesThePicturesSizeFromPngOrJpeg) {
  ASSERT_TRUE(VessaSaveUtils::SaveTexture(*Sample(), Path("a.png"), true));
  // Starts at another size than the picture, so the checks below prove that loading resizes the
  // target.
  Stage::Texture target(1, 1);
  ASSERT_TRUE(VessaSaveUtils::LoadTexture(Path("a.png"), target));
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(target.Height(), 2);
  EXPECT_EQ(target.ToRGBA(), Sample()->ToRGBA());

  // A JPEG stored under a ".png" name, as the game library keeps covers: read by content.
  KIROCore::ImageCodec::Image img{16, 8, std::vector<uint8_t>(16 * 8 * 4, 200)};
  KIROCore::SaveUtils::SaveFile(KIROCore::ImageCodec::EncodeJpeg(img), Path("2048.nes.png"), true);
  ASSERT_TRUE(VessaSaveUtils::LoadTexture(Path("2048.nes.png"), target));
  EXPECT_EQ(target.Width(), 16);
  EXPECT_EQ(target.Height(), 8);
}

TEST_F(PictureFiles, LoadTextureIntoAConsoleLayoutTextureKeepsTheColours) {
  ASSERT_TRUE(VessaSaveUtils::SaveTexture(*Sample(), Path("a.png"), true));
  // RGBA bytes copied straight into this layout would land in the wrong channels, and the ToRGBA
  // comparison would fail.
  Stage::Texture argb(1, 1, Stage::PixelLayout::ARGB);
  ASSERT_TRUE(VessaSaveUtils::LoadTexture(Path("a.png"), argb));
  EXPECT_EQ(argb.ToRGBA(), Sample()->ToRGBA());
}

TEST_F(PictureFiles, AMissingOrUnreadableFileLeavesTheTextureAsItWas) {
  auto target = Sample();
  const auto before = target->ToRGBA();
  EXPECT_FALSE(VessaSaveUtils::LoadTexture(Path("nothing.png"), *target));
  // Starts like a PNG signature and then breaks off, so the file opens but cannot be decoded. The
  // target may only be resized or written after decoding has succeeded.
  KIROCore::SaveUtils::SaveFile({0x89, 'P', 'N', 'G', 1, 2, 3}, Path("broken.png"), true);
  EXPECT_FALSE(VessaSaveUtils::LoadTexture(Path("broken.png"), *target));
  EXPECT_EQ(target->Width(), 3);
  EXPECT_EQ(target->ToRGBA(), before);
}

TEST_F(PictureFiles, RawTextureDataOfPictureBytes) {
  EXPECT_FALSE(VessaSaveUtils::GetRawTextureData(std::nullopt));
  EXPECT_FALSE(VessaSaveUtils::GetRawTextureData(KIROCore::Bytes{1, 2, 3}));
  ASSERT_TRUE(VessaSaveUtils::SaveTexture(*Sample(), Path("a.png"), true));
  // The result is the decoded pixels, not the bytes of the PNG file.
  const auto raw = VessaSaveUtils::GetRawTextureData(Read(Path("a.png")));
  ASSERT_TRUE(raw);
  EXPECT_EQ(*raw, Sample()->ToRGBA());
}

TEST_F(PictureFiles, PackagedResourcesByName) {
  const auto bytes = VessaResources::LoadResources("greeting");
  ASSERT_TRUE(bytes);
  EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "packaged bytes\n");
  // Held until the second call below, so both pictures exist at once and different pointers really
  // mean different objects.
  auto pic = VessaResources::LoadResourcesTexture("dot");
  ASSERT_NE(pic, nullptr);
  EXPECT_EQ(pic->Width(), 8);
  EXPECT_EQ(pic->Height(), 4);
  // Each call gives a picture of its own.
  EXPECT_NE(VessaResources::LoadResourcesTexture("dot"), pic);

  // Cleared so that only the three failing calls below count. The check is "at least three"
  // because one failure may log more than one line.
  errors.clear();
  EXPECT_FALSE(VessaResources::LoadResources("no-such-resource"));
  EXPECT_EQ(VessaResources::LoadResourcesTexture("no-such-resource"), nullptr);
  EXPECT_EQ(VessaResources::LoadResourcesTexture("greeting"), nullptr);  // not a picture
  EXPECT_GE(errors.size(), 3u);
}

}  // namespace
