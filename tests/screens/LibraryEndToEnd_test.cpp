// The game library through the program itself: `pelinor play --headless --script`, each case
// in a fresh data folder of its own under the build folder.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "NeedsFixture.h"
#include "TestFolder.h"
#include "app/ProgramRun.h"
#include "screens/SaveSlotGrid.h"
#include "util/ImageCodec.h"
#include "util/SaveUtils.h"

namespace fs = std::filesystem;
using KIROCore::SaveUtils;

namespace {

// Drives the built program as a child run and judges it from both sides: the script's expect lines
// check what is on screen, and the test then checks the files left in the data folder. A case
// writes its input files, calls Play with a script, and reads the results back from roms or data.
// Runs within one case share the same data folder, so a second Play sees what the first one
// stored. Cases that rely on the packaged default game are gated on it having been built.
class LibraryEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" /
          ("LibraryEndToEnd." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left, since TearDown would not have run
    // then. A stale data folder would make the next start no longer a first start.
    fs::remove_all(dir);
    PelinorTest::TestFolder::Create(dir / "gallery");
    // Only the path is set here. Nothing is put into the folder, so the program finds no earlier
    // state on its first run.
    data = dir / "data";
    roms = data / "roms";
  }
  void TearDown() override { fs::remove_all(dir); }
  static std::string DefaultGame() { return std::string(PELINOR_BINARY_DIR) + "/assets/2048.nes"; }
  static bool HaveDefaultGame() {
    return fs::exists(std::string(PELINOR_BINARY_DIR) + "/assets/resources/defaultgame.jpg");
  }
  // Runs the app on the case's data and gallery folders with a script; fails the test when the
  // script does.
  PelinorTest::Outcome Play(const std::string& aScript) {
    const fs::path p = dir / "script.txt";
    // The stream is a temporary, so the script is flushed and closed at the end of this statement,
    // before the program opens it.
    std::ofstream(p) << aScript;
    auto r = PelinorTest::runPelinor("play --headless --data-dir " + data.string() + " --gallery " + (dir / "gallery").string() +
                                     " --script " + p.string());
    // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a value.
    // The case therefore goes on to its file checks even after a failed script.
    EXPECT_EQ(r.code, 0) << aScript << "\n" << r.out;
    return r;
  }
  std::string Shot(const std::string& aName) const { return (dir / aName).string(); }
  std::optional<KIROCore::Bytes> Read(const fs::path& p) { return SaveUtils::LoadFile(p.string()); }

  fs::path dir, data, roms;
};

// The first lines of every fresh start: the tutorial offered, then dismissed.
const char* const DISMISS_TUTORIAL = "expect-text Tutorial?\ntap Action2Button\nwait 0.2\n";

TEST_F(LibraryEndToEnd, FirstStartInstallsTheDefaultGameAndTheSecondShowsNoDialog) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  Play(
      "expect-text Tutorial?\n"
      "expect-text Free, safe, fun!\n"
      "expect-object Slot0\n"
      "expect-object Slot75\n"
      "expect-no-object Slot76 0.3\n");
  EXPECT_EQ(Read(roms / "2048.nes"), Read(DefaultGame()));
  EXPECT_TRUE(fs::exists(roms / "2048.nes.png"));
  // Same data folder as before, so this is a second start: the game is still in the first slot and
  // the tutorial must stay away.
  Play(
      "expect-object Slot0\n"
      "expect-no-text Tutorial? 2\n");
}

TEST_F(LibraryEndToEnd, PlaySaveAndLoadFromTheList) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  Play(std::string(DISMISS_TUTORIAL) +
       "tap Slot0\n"
       "expect-object GameScreen\n"
       "expect-no-object ListGameView 0.3\n"
       "wait 1\n"
       "tap SaveLoadButton\n"
       "expect-object SaveSlot3\n"
       "tap SaveSlot3\n"
       "expect-text Saved!\n");
  // The next run loads this save, so the case stops here if it is missing.
  ASSERT_TRUE(fs::exists(data / "slot3.save"));
  ASSERT_TRUE(fs::exists(data / "slot3.save.png"));
  // Back on the list alone (without the quick save the app starts there).
  fs::remove(data / "quicksave.save");
  Play(
      "expect-object LoadSaveButton\n"
      "tap LoadSaveButton\n"
      "expect-object SaveSlot3\n"
      "wait 0.3\n"
      "screenshot " + Shot("slots.png") + "\n"
      "tap SaveSlot3\n"
      "expect-object GameScreen\n"
      "expect-text Loaded!\n"
      "expect-no-object ListGameView 0.3\n"
      "expect-no-object SaveSlot3 0.3\n");
  // The slot showed its picture, a blank one the blank face: the two differ on screen.
  // Window 540x960 for the 1080x1920 canvas; the slots' area starts 140 below the top.
  const auto shot = KIROCore::ImageCodec::Decode(*Read(Shot("slots.png")));
  ASSERT_TRUE(shot);
  // The area is the canvas height less the part above it: 1920 - 140 = 1780.
  const VessaCore::SaveSlotGrid grid(1080, 1780, 10);
  auto pixel = [&](int aSlot) {
    const auto c = grid.Centres()[aSlot];
    // Centres are measured from the middle of the width and from the top of the slots' area, with
    // y negative downwards; halving turns canvas units into window pixels. A centre of (0, -200)
    // gives x = 270 and y = (140 + 200) / 2 = 170.
    const int x = static_cast<int>(540 / 2 + c.x / 2), y = static_cast<int>((140 - c.y) / 2);
    // Rows are stored one after another with four bytes per pixel, so (270, 170) in a 540 wide
    // shot starts at (170 * 540 + 270) * 4 = 368280. Only the three colour bytes are compared.
    const size_t at = (static_cast<size_t>(y) * shot->width + x) * 4;
    return std::vector<uint8_t>(shot->rgba.begin() + at, shot->rgba.begin() + at + 3);
  };
  EXPECT_NE(pixel(3), pixel(2));
  // Two blank slots look alike, which shows that the difference above comes from the saved picture
  // and not from the slot's position.
  EXPECT_EQ(pixel(2), pixel(0));
}

TEST_F(LibraryEndToEnd, GalleryImportOfAPackedRomImage) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  // Our game under another name, packed by the tool users have.
  const fs::path original = dir / "mygame.nes";
  fs::copy_file(DefaultGame(), original);
  auto packed = PelinorTest::runPelinor("pack " + original.string() + " --out " + (dir / "gallery" / "mygame.nes.jpg").string());
  ASSERT_EQ(packed.code, 0) << packed.out;
  // The same bytes under a name without ".nes" before ".jpg", so the refusal can only come from
  // the name.
  fs::copy_file(dir / "gallery" / "mygame.nes.jpg", dir / "gallery" / "notrom.jpg");
  // A plain grey picture of 120x80 pixels with no cartridge packed in. Picking it must be passed
  // over without any message.
  std::vector<uint8_t> rgba(120 * 80 * 4, 90);
  SaveUtils::SaveFile(KIROCore::ImageCodec::EncodeJpeg({120, 80, rgba}), (dir / "gallery" / "photo.jpg").string(), true);
  // In name order: GalleryItem0 mygame.nes.jpg, 1 notrom.jpg, 2 photo.jpg.
  Play(std::string(DISMISS_TUTORIAL) +
       "tap Slot5\n"
       "expect-text Pick a File\n"
       "expect-object GalleryItem2\n"
       "tap GalleryItem0\n"
       "expect-text Rom Added!\n"
       "expect-no-text Pick a File 0.2\n"
       "wait 2\n"
       "expect-object Slot1\n"
       "tap Slot2\n"
       "tap GalleryItem2\n"
       "expect-object Slot2\n"
       "expect-no-text Rom 1.5\n"
       "expect-no-text NES 0.1\n"
       "tap Slot2\n"
       "tap GalleryItem1\n"
       "expect-text This is not NES rom!\n");
  EXPECT_EQ(Read(roms / "mygame.nes"), Read(original));
  EXPECT_TRUE(fs::exists(roms / "mygame.nes.png"));
  // Dropping ".jpg", as happens for mygame.nes.jpg, would leave these names had the images been
  // imported.
  EXPECT_FALSE(fs::exists(roms / "notrom"));
  EXPECT_FALSE(fs::exists(roms / "photo"));
}

TEST_F(LibraryEndToEnd, ManageModeDeletesAGame) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  // The last taps show that the slot really became empty: the same slot now opens the picker, and
  // the button reads "Manage" again because that tap also ended manage mode.
  Play(std::string(DISMISS_TUTORIAL) +
       "tap ManageButton\n"
       "expect-text Click to delete rom\n"
       "expect-text Done\n"
       "tap Slot0\n"
       "expect-text Delete?\n"
       "expect-text This slot will become empty\n"
       "tap Action1Button\n"
       "expect-text Rom Deleted!\n"
       "tap Slot0\n"
       "expect-text Pick a File\n"
       "expect-text Manage\n");
  EXPECT_FALSE(fs::exists(roms / "2048.nes"));
  EXPECT_FALSE(fs::exists(roms / "2048.nes.png"));
}

TEST_F(LibraryEndToEnd, ADroppedCartridgeIsCopiedUnderAFreeNameWithAPictureAndStarted) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  // A different game of the same name is already there.
  fs::create_directories(roms);
  const fs::path mine = dir / "2048.nes";
  auto rom = *Read(DefaultGame());
  // Flipping the last byte keeps the length and the header at the front, so the file still passes
  // as a cartridge but differs from the default game.
  rom.back() ^= 0xFF;
  SaveUtils::SaveFile(rom, mine.string(), true);
  // This is a first start, so the default game takes the name 2048.nes before the dropped file
  // arrives.
  Play(std::string(DISMISS_TUTORIAL) +
       "drop " + mine.string() + "\n"
       "expect-object GameScreen\n"
       "expect-no-object ListGameView 0.3\n");
  EXPECT_EQ(Read(roms / "2048.nes"), Read(DefaultGame()));
  // A missing file reads as an empty optional, which never equals rom, so this checks existence as
  // well as content.
  EXPECT_EQ(Read(roms / "2048-2.nes"), rom);
  EXPECT_TRUE(fs::exists(roms / "2048-2.nes.png"));
}

TEST_F(LibraryEndToEnd, ACartridgeNamedOnTheCommandLineIsAddedWithItsPictureAndPlayed) {
  PELINOR_NEEDS(HaveDefaultGame(), "the packaged default game was not built (cc65 missing)");
  // The upper-case extension is deliberate: the library copy is expected under the lower-case name
  // Puzzle.nes.
  const fs::path game = dir / "Puzzle.NES";
  fs::copy_file(DefaultGame(), game);
  const fs::path script = dir / "script.txt";
  std::ofstream(script) << "expect-object GameScreen\nexpect-no-object ListGameView 0.3\n";
  // Play is not used because here the cartridge path stands in place of the "play" command. The
  // script has no tutorial step, as the game must open directly.
  const auto r = PelinorTest::runPelinor(game.string() + " --headless --data-dir " + data.string() + " --script " + script.string());
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_EQ(Read(roms / "Puzzle.nes"), Read(DefaultGame()));
  const auto picture = Read(roms / "Puzzle.nes.png");
  ASSERT_TRUE(picture);
  const auto decoded = KIROCore::ImageCodec::Decode(*picture);
  ASSERT_TRUE(decoded);
  // The width of a NES picture, so the stored file is a full frame and not a placeholder.
  EXPECT_EQ(decoded->width, 256);
  // Not a cartridge: refused with the reason, nothing copied.
  const fs::path bad = dir / "bad.nes";
  // A hundred bytes of 7 lack the signature a cartridge file begins with.
  SaveUtils::SaveFile(KIROCore::Bytes(100, 7), bad.string(), true);
  const auto refused = PelinorTest::runPelinor(bad.string() + " --headless --data-dir " + data.string() + " --script " + script.string());
  // The exit code alone could come from a failing script, so the reason is looked for in the
  // output too.
  EXPECT_EQ(refused.code, 1);
  EXPECT_NE(refused.out.find("Not a valid NES ROM."), std::string::npos) << refused.out;
  EXPECT_FALSE(fs::exists(roms / "bad.nes"));
}

}  // namespace
