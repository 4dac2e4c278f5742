/*
 * Exercises the parts that need no running engine: pixel conversion, PNG and JPEG coding, resource
 * lookup, text measuring and sound output. Each test builds its own objects, puts in small known
 * values and compares the result, exactly where nothing is lost and with a tolerance after JPEG.
 * Files go to a folder under the build directory, while lookups read the assets in the source
 * tree.
 */
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

#include "stage/Assets.h"
#include "stage/AudioDevice.h"
#include "stage/ImageCodec.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "stage/Node.h"
#include "util/SaveUtils.h"

using namespace Stage;
namespace fs = std::filesystem;

TEST(Pictures, ConsolePixelsAndPngRoundTrip) {
  // Two console values: (rgb << 8) | 0xFF, as little-endian bytes.
  const uint32_t frame[2] = {(0x112233u << 8) | 0xFF, (0xA0B0C0u << 8) | 0xFF};
  Texture t(2, 1, PixelLayout::ARGB);
  // The first value, 0x112233FF, lies in memory as FF 33 22 11; bytes 1 to 3 become red, green and
  // blue. The size is in bytes: 2 pixels of 4 make 8.
  t.LoadRaw(reinterpret_cast<const uint8_t*>(frame), sizeof frame);
  const auto rgba = t.ToRGBA();
  // Red sits in bits 8-15 of a value, so the first pixel reads 0x33, 0x22, 0x11.
  EXPECT_EQ(std::vector<uint8_t>(rgba.begin(), rgba.end()), (std::vector<uint8_t>{0x33, 0x22, 0x11, 0xFF, 0xC0, 0xB0, 0xA0, 0xFF}));
  for (bool alpha : {false, true}) {
    auto png = ImageCodec::EncodePng(t, alpha);
    ASSERT_TRUE(png.has_value());
    EXPECT_EQ(std::memcmp(png->data(), "\x89PNG", 4), 0);
    // The offsets follow from the PNG header: 8 bytes of signature, 4 of length, 4 of type, then
    // width and height with 4 each, which puts the bit depth at 24.
    EXPECT_EQ((*png)[25], alpha ? 6 : 2);  // colour type: RGBA or RGB
    EXPECT_EQ((*png)[24], 8);              // bit depth
    EXPECT_EQ((*png)[28], 0);              // not interlaced
    auto back = ImageCodec::Decode(png->data(), png->size());
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->Width(), 2);
    // Holds for the RGB file as well, because both pixels are opaque and decoding fills in full
    // alpha.
    EXPECT_EQ(back->ToRGBA(), rgba);
    // Cut short, the same file is no picture.
    EXPECT_EQ(ImageCodec::Decode(png->data(), png->size() / 2), nullptr);
  }
}

TEST(Pictures, JpegIsRecognisedByContentAndJunkIsRefused) {
  const fs::path dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" / "pictures-jpeg";
  fs::create_directories(dir);
  // RGBA32 means the byte order R, G, B, A on any host.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 16, 8, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 40, 40, 255));
  const std::string path = (dir / "picture.png").string();  // a JPEG under a misleading name
  ASSERT_EQ(IMG_SaveJPG(s, path.c_str(), 90), 0);
  SDL_FreeSurface(s);
  auto t = ImageCodec::DecodeFile(path);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->Width(), 16);
  EXPECT_EQ(t->Height(), 8);
  // JPEG is lossy, so the red of 200 comes back only approximately.
  EXPECT_NEAR(t->ToRGBA()[0], 200, 8);
  const uint8_t junk[] = {1, 2, 3, 4, 5, 6, 7, 8};
  EXPECT_EQ(ImageCodec::Decode(junk, sizeof junk), nullptr);
  EXPECT_EQ(ImageCodec::DecodeFile((dir / "none.png").string()), nullptr);
  fs::remove_all(dir);
}

TEST(Pictures, ResourcesByNameWithOrWithoutExtension) {
  Assets a({std::string(PELINOR_SOURCE_DIR) + "/tests/stage/assets"});
  EXPECT_TRUE(a.ResourcePath("blob").has_value());      // resources/blob.bin
  EXPECT_TRUE(a.ResourcePath("blob.bin").has_value());
  EXPECT_EQ(a.ResourceBytes("blob"), (KIROCore::Bytes{'b', 'l', 'o', 'b', '\n'}));
  // A name must not climb out of the resources folder.
  EXPECT_FALSE(a.ResourcePath("../scenes/TestScene.json").has_value());
  EXPECT_FALSE(a.ResourcePath("missing").has_value());
  // The "Prefabs/" prefix leads to the lower-case prefabs folder, and the extension is added.
  EXPECT_EQ(a.LayoutPath("Prefabs/SmallDialog").value_or(""), std::string(PELINOR_SOURCE_DIR) + "/tests/stage/assets/prefabs/SmallDialog.json");
}

TEST(Pictures, TextPreferredSize) {
  Node n("T");
  auto* t = n.AddComponent<Text>();
  t->SetFontSize(40);
  t->SetText("Hello");
  // Measured once and used as the unit below, so the test does not depend on the exact widths of
  // the font.
  const float one = t->PreferredWidth();
  EXPECT_GT(one, 40);
  EXPECT_FLOAT_EQ(t->PreferredHeight(), 40 * 1.3f);
  t->SetText("Hello\nHello\nHello");
  // The width is that of the widest line, not the sum; the height is 3 lines of 52.
  EXPECT_FLOAT_EQ(t->PreferredWidth(), one);
  EXPECT_FLOAT_EQ(t->PreferredHeight(), 3 * 40 * 1.3f);
  // Wrapped to a narrow rectangle, words go on lines of their own.
  t->SetText("Hello Hello Hello");
  // Room for one and a half words: a second "Hello" does not fit beside the first, so three words
  // take three lines.
  n.GetRect().SetSizeDelta({one * 1.5f, 100});
  EXPECT_EQ(t->Lines(one * 1.5f).size(), 3u);
  EXPECT_FLOAT_EQ(t->PreferredHeight(), 3 * 40 * 1.3f);
  t->SetWrap(false);
  EXPECT_FLOAT_EQ(t->PreferredHeight(), 40 * 1.3f);
}

TEST(Pictures, SoundCallbackAlwaysWritesTheWholeBuffer) {
  AudioDevice d;
  // A non-zero filler, so samples that Fill leaves untouched are noticed.
  std::vector<float> buf(512, 0.75f);  // what the device left in its buffer
  d.Fill(buf.data(), static_cast<int>(buf.size()));
  for (float v : buf) ASSERT_EQ(v, 0.0f);  // no source: silence, not the old samples
  d.SetSource([](float* s, int n) {
    for (int i = 0; i < 4 && i < n; i++) s[i] = 0.5f;  // has only two pairs to give
  });
  std::fill(buf.begin(), buf.end(), 0.75f);
  d.Fill(buf.data(), static_cast<int>(buf.size()));
  EXPECT_EQ(buf[3], 0.5f);
  EXPECT_EQ(buf[4], 0.0f);
  EXPECT_EQ(buf[511], 0.0f);
  // An exception from the source must end inside Fill, with silence in the buffer.
  d.SetSource([](float*, int) { throw std::runtime_error("x"); });
  std::fill(buf.begin(), buf.end(), 0.75f);
  d.Fill(buf.data(), static_cast<int>(buf.size()));
  EXPECT_EQ(buf[0], 0.0f);
}

TEST(Pictures, DummySoundDeviceOpensHeadless) {
  // Set before Open, since SDL chooses its driver when audio starts; the dummy one needs no sound
  // hardware.
  SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy");
  AudioDevice d;
  ASSERT_TRUE(d.Open());
  EXPECT_GT(d.BufferFloats(), 0);
  d.Play();
  EXPECT_TRUE(d.IsPlaying());
  d.Stop();
  d.Close();
  EXPECT_FALSE(d.IsOpen());
}
