/*
 * Drives the picture picker through a running engine and checks what it lists, draws and answers.
 * The fixture fills a gallery folder, hands it to the picker and loads a scene; a test then opens
 * the picker, acts by tap, key or drop, steps the engine and reads the nodes by name and the
 * answers its callback collected. The folder has to be set before opening, and a step has to
 * follow the action, since an answer comes a frame later. The last test needs no engine and asks
 * for the folder listing and the default folder directly.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

#include "stage/GalleryPicker.h"
#include "stage/GalleryPickerScript.h"
#include "stage/Image.h"
#include "stage/Text.h"
#include "stage/Texture.h"
#include "stage/StageFixture.h"
#include "util/ImageCodec.h"
#include "util/PngWriter.h"
#include "util/SaveUtils.h"

using Stage::GalleryPicker;
namespace fs = std::filesystem;

// The picker over a folder of its own, opened above a plain scene.
class GalleryPickerTest : public StageFixture {
 protected:
  // The base goes first because the gallery path is built from its `dir`; the scene comes last, so
  // the folder is complete before a test can open the picker.
  void SetUp() override {
    StageFixture::SetUp();
    gallery = dir / "gallery";
    fs::create_directories(gallery / "folder.png");  // a folder is no picture
    writePng("b.png", 1200, 600);
    // 40 * 30 pixels of 4 bytes, 4800 in all, each 200. The even grey survives JPEG compression
    // almost unchanged, so the screenshot test can look for it.
    std::vector<uint8_t> rgba(40 * 30 * 4, 200);
    KIROCore::SaveUtils::SaveFile(KIROCore::ImageCodec::EncodeJpeg({40, 30, rgba}), (gallery / "a.nes.jpg").string(), true);
    KIROCore::SaveUtils::SaveFile({'n', 'o'}, (gallery / "C.JPG").string(), true);  // damaged picture: listed, no thumbnail
    KIROCore::SaveUtils::SaveFile({'t'}, (gallery / "notes.txt").string(), true);
    GalleryPicker::SetFolder(gallery.string());
    ASSERT_TRUE(Load("SecondScene"));
  }
  void TearDown() override {
    // The folder is set through a static call and would outlast this fixture, leaving later tests
    // with a directory that belongs to this one.
    GalleryPicker::SetFolder(std::nullopt);
    StageFixture::TearDown();
  }
  void writePng(const std::string& aName, int aW, int aH) {
    // The cast makes the whole product a size_t: 1200 x 600 x 3 is 2160000 bytes.
    std::vector<uint8_t> rgb(static_cast<size_t>(aW) * aH * 3, 90);
    ASSERT_TRUE(KIROCore::PngWriter::Write((gallery / aName).string(), aW, aH, 3, rgb.data()));
  }
  // Opens the picker; its answer lands in `answer`.
  void Open() {
    // The callback appends instead of overwriting, so an answer given twice shows up as a size of
    // 2. It captures the fixture, which has to outlive the pending pick.
    ASSERT_TRUE(GalleryPicker::Pick([this](const std::optional<std::string>& p) { answers.push_back(p); }, "Pick a File",
                                    "image/*", -1));
    Step(40);
    ASSERT_NE(engine->Scenes().Get(GalleryPicker::SCENE), nullptr);
  }
  // Looks the node up afresh on each call, as the items go away with the picker; null when there
  // is no item of that index.
  Stage::Image* Thumb(int i) {
    Stage::Node* item = engine->Find("GalleryItem" + std::to_string(i));
    return item ? item->FindChild("Thumb")->GetComponent<Stage::Image>() : nullptr;
  }

  fs::path gallery;
  // Three states to tell apart: an empty list is no answer yet, a nullopt entry is a cancel, a
  // path is a pick.
  std::vector<std::optional<std::string>> answers;
};

TEST_F(GalleryPickerTest, ListsPicturesInNameOrderWithBoundedThumbnails) {
  Open();
  auto* title = engine->Find("GalleryTitle")->GetComponent<Stage::Text>();
  EXPECT_EQ(title->GetText(), "Pick a File");
  // Byte order of the names: upper case first; the folder and the text file are not offered.
  EXPECT_NE(engine->Find("GalleryItem0"), nullptr);
  EXPECT_NE(engine->Find("GalleryItem2"), nullptr);
  EXPECT_EQ(engine->Find("GalleryItem3"), nullptr);
  auto* script = engine->Find("GalleryBackground")->GetComponent<Stage::GalleryPickerScript>();
  ASSERT_NE(script, nullptr);
  ASSERT_EQ(script->Files().size(), 3u);
  // 'C' (0x43) sorts before 'a' (0x61) and 'b' (0x62). The entry also shows that the extension
  // matches in upper case and that the content is not checked for the listing.
  EXPECT_EQ(fs::path(script->Files()[0]).filename(), "C.JPG");
  EXPECT_EQ(fs::path(script->Files()[1]).filename(), "a.nes.jpg");
  EXPECT_EQ(fs::path(script->Files()[2]).filename(), "b.png");
  EXPECT_FALSE(engine->Find("GalleryEmpty"));

  // The thumbnails come from a background task; wait (briefly) for both readable ones.
  for (int i = 0; i < 400 && !(Thumb(1)->GetTexture() && Thumb(2)->GetTexture()); i++) {
    // The sleep gives the background task real time, the step runs a frame. After 400 rounds, at
    // least 0.8 s, the loop gives up and the asserts below report the missing texture.
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    Step(17);
  }
  ASSERT_TRUE(Thumb(2)->GetTexture());
  // The 1200x600 picture is reduced until its longer side fits, and the 2:1 shape is kept. The
  // 40x30 one further down keeps its width: small pictures are not enlarged.
  EXPECT_EQ(Thumb(2)->GetTexture()->Width(), Stage::GalleryPickerScript::THUMBNAIL_SIDE);
  EXPECT_EQ(Thumb(2)->GetTexture()->Height(), Stage::GalleryPickerScript::THUMBNAIL_SIDE / 2);
  ASSERT_TRUE(Thumb(1)->GetTexture());
  // Drawn with its rounded corners (the software renderer once dropped textured rounded shapes).
  const std::string shot = (dir / "picker.png").string();
  ASSERT_TRUE(engine->Screenshot(shot));
  auto picture = KIROCore::ImageCodec::Decode(*KIROCore::SaveUtils::LoadFile(shot));
  ASSERT_TRUE(picture);
  const Stage::Vec2 c = CenterOf(*engine->Find("GalleryItem1")->FindChild("Thumb"));
  // Canvas y counts up from the bottom, picture rows down from the top, so the row is height - y.
  // In a picture 100 wide and 200 high, the point (30, 150) is in row 50, and its red byte is at
  // (50 * 100 + 30) * 4 = 20120.
  const size_t at = (static_cast<size_t>(picture->height - static_cast<int>(c.y)) * picture->width + static_cast<int>(c.x)) * 4;
  EXPECT_NEAR(picture->rgba[at], 200, 8);
  EXPECT_EQ(Thumb(1)->GetTexture()->Width(), 40);
  EXPECT_FALSE(Thumb(0)->GetTexture());  // not a picture after all: an empty tile
}

TEST_F(GalleryPickerTest, TapPicksBackCancelsDropPicksAndThePickerClosesFirst) {
  struct Case {
    const char* name;
    std::function<void()> act;
    std::optional<std::string> expected;
  };
  // The dropped path lies outside the gallery and has no picture extension, yet is expected back
  // unchanged: a drop is not filtered like the listing.
  const Case cases[] = {
      {"tap", [this] { Tap(*engine->Find("GalleryItem2")); }, (gallery / "b.png").string()},
      {"back button", [this] { Tap(*engine->Find("GalleryBackButton")); }, std::nullopt},
      {"escape", [this] { engine->SendKey({"Escape", true, false, -1}); }, std::nullopt},
      {"drop", [this] { engine->DropFile("/somewhere/else.nes"); }, "/somewhere/else.nes"},
  };
  // All cases share one fixture, so each round also proves that the previous one left the picker
  // ready to open again.
  for (const auto& c : cases) {
    answers.clear();
    Open();
    c.act();
    // Closed at once for every search; the answer waits for the next frame.
    EXPECT_EQ(engine->Scenes().Get(GalleryPicker::SCENE), nullptr) << c.name;
    EXPECT_FALSE(GalleryPicker::IsOpen()) << c.name;
    EXPECT_TRUE(answers.empty()) << c.name;
    Step(17);
    ASSERT_EQ(answers.size(), 1u) << c.name;
    EXPECT_EQ(answers[0], c.expected) << c.name;
    EXPECT_EQ(engine->Find("GalleryItem0"), nullptr) << c.name;
    // Without the picker a drop goes to nobody.
    EXPECT_FALSE(engine->DropFile("/x.png")) << c.name;
  }
}

TEST_F(GalleryPickerTest, OneAtATimeAndAnAbandonedPickerCanBeOpenedAgain) {
  Open();
  EXPECT_FALSE(GalleryPicker::Pick([](const auto&) {}, "again", "image/*", -1));
  // Another scene replaces everything: the asker is gone, nobody is answered.
  ASSERT_TRUE(Load("SecondScene"));
  Step(17);
  EXPECT_FALSE(GalleryPicker::IsOpen());
  // A replaced picker drops its callback; it does not report a cancel, which would have added a
  // nullopt entry.
  EXPECT_TRUE(answers.empty());
  Open();
  Tap(*engine->Find("GalleryItem1"));
  Step(17);
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_EQ(answers[0], (gallery / "a.nes.jpg").string());
}

TEST_F(GalleryPickerTest, EmptyOrMissingFolderShowsAHint) {
  for (const fs::path& folder : {dir / "empty-gallery", dir / "no-such-folder"}) {
    // Only the first folder is ever made; the second stays missing. Repeating the call in the
    // second round is harmless.
    fs::create_directories(dir / "empty-gallery");
    GalleryPicker::SetFolder(folder.string());
    Open();
    EXPECT_NE(engine->Find("GalleryEmpty"), nullptr) << folder;
    EXPECT_EQ(engine->Find("GalleryItem0"), nullptr) << folder;
    // The picker must be closed before the next round, because a second Pick is refused while one
    // is open.
    Tap(*engine->Find("GalleryBackButton"));
    Step(17);
  }
}

TEST(GalleryPickerFolder, ListingFiltersBySizeAndDefaultIsThePicturesFolder) {
  const fs::path dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" / "gallery-listing";
  // Leftovers of an interrupted run would change the counts below.
  fs::remove_all(dir);
  fs::create_directories(dir);
  KIROCore::SaveUtils::SaveFile(KIROCore::Bytes(100, 1), (dir / "big.png").string(), true);
  KIROCore::SaveUtils::SaveFile(KIROCore::Bytes(10, 1), (dir / "small.jpeg").string(), true);
  EXPECT_EQ(GalleryPicker::ListPictures(dir.string()).size(), 2u);
  // With a limit of 50 bytes the 10-byte file stays and the 100-byte one goes. Neither holds a
  // real picture, so the listing goes by name and size alone.
  const auto limited = GalleryPicker::ListPictures(dir.string(), 50);
  ASSERT_EQ(limited.size(), 1u);
  EXPECT_EQ(fs::path(limited[0]).filename(), "small.jpeg");

  // user-dirs.dirs names the folder; without it, ~/Pictures.
  const char* oldHome = std::getenv("HOME");
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // Copied because setenv may invalidate what getenv returned; afterwards the old pointers are
  // only tested for null.
  const std::string savedHome = oldHome ? oldHome : "", savedConfig = oldConfig ? oldConfig : "";
  setenv("HOME", (dir / "home").string().c_str(), 1);
  setenv("XDG_CONFIG_HOME", (dir / "config").string().c_str(), 1);
  EXPECT_EQ(GalleryPicker::DefaultFolder(), (dir / "home" / "Pictures").string());
  fs::create_directories(dir / "config");
  // The temporary stream closes at the end of the statement, so the file is complete when
  // DefaultFolder reads it. $HOME must expand to the value set above.
  std::ofstream(dir / "config" / "user-dirs.dirs") << "# comment\nXDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  EXPECT_EQ(GalleryPicker::DefaultFolder(), (dir / "home" / "Bilder").string());
  // A variable that was not set is removed again, since an empty value is not the same as none.
  if (oldHome) setenv("HOME", savedHome.c_str(), 1);
  else unsetenv("HOME");
  if (oldConfig) setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  else unsetenv("XDG_CONFIG_HOME");
  fs::remove_all(dir);
}
