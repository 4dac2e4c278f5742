/*
 * Runs the import, listing, deletion and size-limited reading of games against real files in a
 * temporary data folder. A typical test packs a cover and a cartridge with KIRORomWriter, hands
 * the image to Import and then compares the games folder with what should be there, leftovers
 * included. The data path is shared by the whole process, so the fixture sets it before a test and
 * clears it afterwards.
 */
#include "game/GameLibrary.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>

#include "game/KIRORomWriter.h"
#include "util/SaveUtils.h"
#include "util/TempDir.h"
#include "util/VessaSetting.h"

using GameCore::GameLibrary;
using KIROCore::Bytes;
using KIROCore::SaveUtils;
using Outcome = GameLibrary::Outcome;
namespace fs = std::filesystem;

namespace {

// The header counts one 16 KB program bank and one 8 KB character bank, which matches the 24592
// bytes allocated. aFill also lands in header bytes 6 to 15, so images with different fills differ
// after byte 5.
Bytes cartridge(uint8_t aFill) {
  Bytes rom(16 + 16384 + 8192, aFill);
  rom[0] = 'N', rom[1] = 'E', rom[2] = 'S', rom[3] = 0x1A, rom[4] = 1, rom[5] = 1;
  return rom;
}
const Bytes COVER = {0xFF, 0xD8, 0xFF, 0xE0, 9, 8, 7, 0xFF, 0xD9};

}  // namespace

// A data folder of its own with its games folder.
class GameLibraryTest : public PelinorTest::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    VessaCore::VessaSetting::SetDataPath((dir / "data").string());
    VessaCore::VessaSetting::LoadAppSetting();
    roms = dir / "data" / "roms";
    fs::create_directories(roms);
  }
  void TearDown() override {
    VessaCore::VessaSetting::ClearDataPathOverride();
    TempDir::TearDown();
  }
  // A file that cannot be loaded comes back as empty bytes, so comparing it with real content
  // fails the check.
  Bytes Read(const fs::path& p) { return SaveUtils::LoadFile(p.string()).value_or(Bytes{}); }
  // Sorted because directory iteration has no set order; folders and stray temporary files are
  // listed too, so an exact comparison catches leftovers.
  std::vector<std::string> Names() {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(roms)) out.push_back(e.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  fs::path roms;
};

TEST_F(GameLibraryTest, ImportWritesTheCartridgeAndTheUnchangedPictureUnderItsName) {
  for (int version : {1, 2}) {
    const Bytes image = GameCore::KIRORomWriter::Write(COVER, cartridge(0x11), version);
    const auto r = GameLibrary::Import(image, "mario.nes");
    EXPECT_EQ(r.outcome, Outcome::Added);
    EXPECT_EQ(r.game, "mario.nes");
    EXPECT_EQ(Read(roms / "mario.nes"), cartridge(0x11));
    EXPECT_EQ(Read(roms / "mario.nes.png"), COVER);  // the first J bytes, a JPEG under a .png name
  }
  // Again with another cartridge: replaced, still one game, nothing else left in the folder.
  const auto r = GameLibrary::Import(GameCore::KIRORomWriter::Write(COVER, cartridge(0x22)), "mario.nes");
  EXPECT_EQ(r.outcome, Outcome::Added);
  EXPECT_EQ(Read(roms / "mario.nes"), cartridge(0x22));
  EXPECT_EQ(Names(), (std::vector<std::string>{"mario.nes", "mario.nes.png"}));
}

TEST_F(GameLibraryTest, NamesAndDataThatAreRefused) {
  const Bytes image = GameCore::KIRORomWriter::Write(COVER, cartridge(1));
  Bytes photo(5000, 0x55);
  photo[0] = 0xFF, photo[1] = 0xD8, photo[2] = 0xFF;
  struct Case {
    const char* name;
    const Bytes* data;
    Outcome outcome;
  };
  const Case cases[] = {
      {"mario", &image, Outcome::NotNesRom},       // mario.jpg
      {"mario.NES", &image, Outcome::NotNesRom},   // mario.NES.jpg: the extension's case matters
      {".nes", &image, Outcome::NotNesRom},        // no base name
      {"mario.nes", &photo, Outcome::NotRomImage}, // an ordinary photo
  };
  for (const auto& c : cases) EXPECT_EQ(GameLibrary::Import(*c.data, c.name).outcome, c.outcome) << c.name;
  EXPECT_TRUE(Names().empty());
  // Five bytes cannot hold the 12-byte trailer, and that error of the reader passes through Import
  // as an exception, not as an outcome.
  EXPECT_THROW(GameLibrary::Import(Bytes(5, 0), "mario.nes"), std::invalid_argument);
}

TEST_F(GameLibraryTest, EveryWrittenFileStaysInsideTheGamesFolder) {
  const Bytes image = GameCore::KIRORomWriter::Write(COVER, cartridge(3));
  for (const char* name : {"../../evil.nes", "/tmp/evil.nes", "sub/evil.nes"}) {
    const auto r = GameLibrary::Import(image, name);
    EXPECT_EQ(r.outcome, Outcome::Added) << name;
    EXPECT_EQ(r.game, "evil.nes") << name;
  }
  EXPECT_EQ(Names(), (std::vector<std::string>{"evil.nes", "evil.nes.png"}));
  // Seen from the games folder, ../../evil.nes would land here, two levels up.
  EXPECT_FALSE(fs::exists(dir / "evil.nes"));
  EXPECT_FALSE(fs::exists(dir / "data" / "evil.nes"));
  // Delete returns true for a game that is already gone, so false here means the name was refused.
  EXPECT_FALSE(GameLibrary::Delete("../data/roms/evil.nes"));
  EXPECT_TRUE(fs::exists(roms / "evil.nes"));
}

TEST_F(GameLibraryTest, AFailedWriteLeavesNoHalfImportedGameAndKeepsTheOldOne) {
  const Bytes image = GameCore::KIRORomWriter::Write(COVER, cartridge(4));
  // Something in the way of each of the three files in turn (a folder of that name).
  for (const char* blocker : {"new.nes.import", "new.nes.png", "new.nes"}) {
    // The inner folder keeps the blocker from being empty, so a plain remove cannot clear it out
    // of the way.
    fs::create_directories(roms / blocker / "x");
    const auto r = GameLibrary::Import(image, "new.nes");
    EXPECT_EQ(r.outcome, Outcome::WriteFailed) << blocker;
    EXPECT_FALSE(r.why.empty());
    // For the blocked name itself this relies on IsFileExist counting a folder as no file.
    EXPECT_FALSE(SaveUtils::IsFileExist((roms / "new.nes").string())) << blocker;
    EXPECT_FALSE(SaveUtils::IsFileExist((roms / "new.nes.png").string())) << blocker;
    EXPECT_FALSE(SaveUtils::IsFileExist((roms / "new.nes.import").string())) << blocker;
    fs::remove_all(roms / blocker);
  }
  // A game already there keeps its cartridge when its new picture cannot be written.
  ASSERT_EQ(GameLibrary::Import(image, "old.nes").outcome, Outcome::Added);
  fs::remove(roms / "old.nes.png");
  fs::create_directories(roms / "old.nes.png" / "x");
  // The new image carries fill 5; finding fill 4 afterwards proves the failed picture did not cost
  // the old cartridge.
  EXPECT_EQ(GameLibrary::Import(GameCore::KIRORomWriter::Write(COVER, cartridge(5)), "old.nes").outcome, Outcome::WriteFailed);
  EXPECT_EQ(Read(roms / "old.nes"), cartridge(4));
  EXPECT_FALSE(fs::exists(roms / "old.nes.import"));
}

TEST_F(GameLibraryTest, ListsGamesInNameOrderByTheirExactExtension) {
  for (const char* f : {"zelda.nes", "2048.nes", "2048.nes.png", "Mario.NES", "notes.txt", "b.nes.sram", "a.nes.import"})
    SaveUtils::SaveFile({1}, (roms / f).string(), true);
  // A folder can pass the extension test by its name, so the listing has to tell folders from
  // files as well.
  fs::create_directories(roms / "folder.nes");
  std::vector<std::string> names;
  for (const auto& p : GameLibrary::ListGames()) names.push_back(fs::path(p).filename().string());
  EXPECT_EQ(names, (std::vector<std::string>{"2048.nes", "zelda.nes"}));
  EXPECT_EQ(fs::path(GameLibrary::ListGames()[0]).parent_path(), roms);
  fs::remove_all(roms);
  EXPECT_TRUE(GameLibrary::ListGames().empty());  // logged, not thrown
}

TEST_F(GameLibraryTest, DeleteTakesThePictureAndBatteryRamAlongOrNothing) {
  for (const char* f : {"a.nes", "a.nes.png", "a.nes.sram", "b.nes"}) SaveUtils::SaveFile({1}, (roms / f).string(), true);
  EXPECT_TRUE(GameLibrary::Delete("a.nes"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"b.nes"}));
  EXPECT_TRUE(GameLibrary::Delete("a.nes"));  // already gone
  // A cartridge that cannot be deleted keeps the whole game.
  fs::create_directories(roms / "c.nes" / "x");
  SaveUtils::SaveFile({1}, (roms / "c.nes.png").string(), true);
  // c.nes is a non-empty folder here, so its deletion fails and the picture must still be there: a
  // picture removed first would be lost.
  EXPECT_FALSE(GameLibrary::Delete("c.nes"));
  EXPECT_TRUE(fs::exists(roms / "c.nes.png"));
}

TEST_F(GameLibraryTest, PickedFilesAboveTheLimitAreNotRead) {
  std::string why;
  EXPECT_FALSE(GameLibrary::ReadPicked(path("missing.jpg"), why));
  EXPECT_NE(why.find("no such file"), std::string::npos);
  // A sparse file: its size is what counts, nothing is read.
  const std::string big = path("big.nes.jpg");
  SaveUtils::SaveFile({1}, big, true);
  // truncate extends the one-byte file to a single byte over the limit without writing data.
  ASSERT_EQ(::truncate(big.c_str(), GameLibrary::MAX_PICKED_FILE + 1), 0);
  EXPECT_FALSE(GameLibrary::ReadPicked(big, why));
  EXPECT_NE(why.find("larger than 64 MiB"), std::string::npos);
  // Shrunk by one byte to exactly the limit, the file is accepted, so the limit is inclusive; this
  // read does load 64 MiB.
  ASSERT_EQ(::truncate(big.c_str(), GameLibrary::MAX_PICKED_FILE), 0);
  auto data = GameLibrary::ReadPicked(big, why);
  ASSERT_TRUE(data);
  EXPECT_EQ(static_cast<long long>(data->size()), GameLibrary::MAX_PICKED_FILE);
}
