/*
 * Pictures computed in memory are encoded, decoded again and compared, JPEG within a tolerance and
 * PNG byte for byte. Input that is damaged, cut short or declares a huge size has to give an empty
 * result from Decode, while EncodeJpeg throws on a pixel buffer too small for its dimensions. The
 * PNG data takes a detour through files in the test's own folder, written by PngWriter and loaded
 * by SaveUtils.
 */
#include "util/ImageCodec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "TempDir.h"
#include "util/PngWriter.h"
#include "util/SaveUtils.h"

using KIROCore::Bytes;
using KIROCore::ImageCodec;

namespace {

// A picture with smooth colour ramps, which JPEG keeps well.
ImageCodec::Image ramp(int aWidth, int aHeight) {
  ImageCodec::Image image{aWidth, aHeight, std::vector<uint8_t>(static_cast<size_t>(aWidth) * aHeight * 4)};
  for (int y = 0; y < aHeight; y++)
    for (int x = 0; x < aWidth; x++) {
      uint8_t* p = &image.rgba[(static_cast<size_t>(y) * aWidth + x) * 4];
      // Both sides must be at least 2, since the divisor is the side less one. That makes the last
      // column exactly 255: for width 33, column 16 gives 16 * 255 / 32 = 127 and column 32 gives
      // 255.
      p[0] = static_cast<uint8_t>(x * 255 / (aWidth - 1));
      p[1] = static_cast<uint8_t>(y * 255 / (aHeight - 1));
      p[2] = 128;
      p[3] = 255;
    }
  return image;
}

// Walks the length of a, so b must hold at least as many bytes. The bytes are promoted to int
// before the subtraction, so 3 - 10 gives -7 and not 249.
int worstDifference(const ImageCodec::Image& a, const ImageCodec::Image& b) {
  int worst = 0;
  for (size_t i = 0; i < a.rgba.size(); i++) worst = std::max(worst, std::abs(a.rgba[i] - b.rgba[i]));
  return worst;
}

class ImageFiles : public PelinorTest::TempDir {};

}  // namespace

TEST(ImageCodec, JpegRoundTripKeepsThePicture) {
  const ImageCodec::Image picture = ramp(256, 240);
  const Bytes jpeg = ImageCodec::EncodeJpeg(picture);
  ASSERT_EQ(ImageCodec::Detect(jpeg), ImageCodec::Format::Jpeg);
  // Four bytes make a pixel, so the limit is 61440: less than one byte per pixel.
  EXPECT_LT(jpeg.size(), picture.rgba.size() / 4);
  auto back = ImageCodec::Decode(jpeg);
  ASSERT_TRUE(back);
  EXPECT_EQ(back->width, 256);
  EXPECT_EQ(back->height, 240);
  EXPECT_LE(worstDifference(picture, *back), 16);
  // A lower quality makes a smaller file.
  EXPECT_LT(ImageCodec::EncodeJpeg(picture, 30).size(), jpeg.size());
}

TEST_F(ImageFiles, PngDecodesExactlyWhateverItsLayout) {
  const ImageCodec::Image picture = ramp(33, 17);
  std::vector<uint8_t> rgb(33 * 17 * 3);
  // Drops alpha for the three-channel file. The ramp's alpha is 255 throughout, so Decode has to
  // fill in 255 for the comparison below to hold.
  for (size_t i = 0; i < 33 * 17; i++)
    for (int c = 0; c < 3; c++) rgb[3 * i + c] = picture.rgba[4 * i + c];
  ASSERT_TRUE(KIROCore::PngWriter::Write(path("rgb.png"), 33, 17, 3, rgb.data()));
  ASSERT_TRUE(KIROCore::PngWriter::Write(path("rgba.png"), 33, 17, 4, picture.rgba.data()));
  for (const char* name : {"rgb.png", "rgba.png"}) {
    auto data = KIROCore::SaveUtils::LoadFile(path(name));
    ASSERT_TRUE(data);
    auto image = ImageCodec::Decode(*data);
    ASSERT_TRUE(image) << name;
    EXPECT_EQ(image->width, 33);
    EXPECT_EQ(image->height, 17);
    EXPECT_EQ(image->rgba, picture.rgba) << name;
  }
}

TEST(ImageCodec, DecodesByContentAndRefusesDamage) {
  const Bytes jpeg = ImageCodec::EncodeJpeg(ramp(64, 64));
  struct Case {
    const char* name;
    Bytes data;
  };
  Bytes badHeader = jpeg;
  for (size_t i = 2; i < 200 && i < badHeader.size(); i++) badHeader[i] = 0x00;
  Bytes pngSignatureOnly = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  const Case cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o'}},
      {"JPEG start only", {0xFF, 0xD8, 0xFF}},
      {"JPEG with its header wiped", badHeader},
      {"JPEG cut in its header", Bytes(jpeg.begin(), jpeg.begin() + 40)},
      {"PNG signature only", pngSignatureOnly},
  };
  for (const Case& c : cases) EXPECT_FALSE(ImageCodec::Decode(c.data)) << c.name;
  EXPECT_EQ(ImageCodec::Detect(Bytes{'h', 'i', '!'}), ImageCodec::Format::Unknown);
}

TEST(ImageCodec, HugeDeclaredSizeIsRefusedBeforeDecoding) {
  // A JPEG whose frame header claims 65000 x 65000 pixels.
  Bytes jpeg = ImageCodec::EncodeJpeg(ramp(16, 16));
  // After the marker come a two-byte length and a one-byte precision, which puts the height at i +
  // 5 and the width at i + 7, high byte first: 0xFDE8 is 65000. The bound keeps i + 8 inside the
  // data.
  for (size_t i = 2; i + 9 < jpeg.size(); i++) {
    if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) {  // start of frame
      jpeg[i + 5] = 0xFD, jpeg[i + 6] = 0xE8;       // height
      jpeg[i + 7] = 0xFD, jpeg[i + 8] = 0xE8;       // width
      break;
    }
  }
  EXPECT_FALSE(ImageCodec::Decode(jpeg));
}

TEST(ImageCodec, BoundedSizeDecoding) {
  const Bytes jpeg = ImageCodec::EncodeJpeg(ramp(1200, 800));
  struct Case {
    int maxSide, width, height;
  };
  // A maxSide of 0 sets no limit, and one above the longer side does not enlarge. The shorter side
  // is rounded down but stays at least 1: 800 * 200 / 1200 gives 133, while 800 * 1 / 1200 would
  // give 0.
  const Case cases[] = {{0, 1200, 800}, {300, 300, 200}, {200, 200, 133}, {2000, 1200, 800}, {1, 1, 1}};
  for (const Case& c : cases) {
    auto image = ImageCodec::Decode(jpeg, c.maxSide);
    ASSERT_TRUE(image) << c.maxSide;
    EXPECT_EQ(image->width, c.width) << c.maxSide;
    EXPECT_EQ(image->height, c.height) << c.maxSide;
    EXPECT_EQ(image->rgba.size(), static_cast<size_t>(c.width) * c.height * 4);
  }
  // The scaled picture still shows the ramp: dark on the left, bright on the right.
  auto small = ImageCodec::Decode(jpeg, 100);
  ASSERT_TRUE(small);
  EXPECT_LT(small->rgba[0], 30);
  EXPECT_GT(small->rgba[(small->width - 1) * 4], 225);
}

TEST(ImageCodec, ConsoleFrameBecomesRgba) {
  std::vector<uint32_t> frame(256 * 240, 0x000000FF);
  // The lowest byte is alpha and red comes next, so 0x123456FF is read from its low end upwards.
  frame[1] = (0x123456u << 8) | 0xFF;  // red 0x56, green 0x34, blue 0x12
  const ImageCodec::Image image = ImageCodec::FromFrame(frame.data());
  EXPECT_EQ(image.width, 256);
  EXPECT_EQ(image.height, 240);
  EXPECT_EQ(std::vector<uint8_t>(image.rgba.begin(), image.rgba.begin() + 8),
            (std::vector<uint8_t>{0, 0, 0, 255, 0x56, 0x34, 0x12, 255}));
  EXPECT_THROW(ImageCodec::EncodeJpeg(ImageCodec::Image{2, 2, {1, 2, 3}}), std::runtime_error);
}
