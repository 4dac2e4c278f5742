/*
 * Checks how a cartridge given by its path ends up in the games folder, by calling
 * GameFileCopy::Place on real files in a temporary folder. A test puts small built cartridges
 * under "elsewhere" or "roms", calls Place, then reads the folder back to see what was written.
 * The result carries either a game name with a flag telling whether a copy was made, or an error
 * text. Cartridges differ by their fill byte, so a test can vary name and content separately.
 */
#include "app/GameFileCopy.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/console/CartridgeBuilder.h"
#include "util/SaveUtils.h"
#include "util/TempDir.h"

using KIROCore::Bytes;
using KIROCore::SaveUtils;
using Pelinor::GameFileCopy;

namespace {

class GameFileCopyTest : public PelinorTest::TempDir {
 protected:
  void SetUp() override {
    TempDir::SetUp();
    // The folder "roms" is only named here, not made: the first copy into it has to succeed
    // although it does not exist yet.
    games = path("roms");
    std::filesystem::create_directories(dir / "elsewhere");
  }
  Bytes cartridge(uint8_t aFill) {
    // Each fill value gives a different file, so a comparison with cartridge(2) shows which of
    // several games a name holds.
    PelinorTest::CartridgeBuilder b;
    b.prg.assign(100, aFill);
    return b.build();
  }
  std::string put(const std::string& aRel, const Bytes& aData) {
    std::filesystem::create_directories((dir / aRel).parent_path());
    EXPECT_TRUE(SaveUtils::SaveFile(aData, path(aRel), true));
    return path(aRel);
  }
  // A file that cannot be loaded reads as empty, so a missing copy shows up as a failed comparison
  // with a cartridge.
  Bytes read(const std::string& aRel) { return SaveUtils::LoadFile(path(aRel)).value_or(Bytes{}); }

  std::string games;
};

}  // namespace

TEST_F(GameFileCopyTest, CopiesIntoTheGamesFolder) {
  const std::string file = put("elsewhere/GAME.nes", cartridge(1));
  const GameFileCopy::Result r = GameFileCopy::Place(file, games);
  EXPECT_EQ(r.gameName, "GAME.nes");
  EXPECT_TRUE(r.copied);
  EXPECT_EQ(read("roms/GAME.nes"), cartridge(1));
  // The same file again: the copy there is used, nothing new is written.
  const GameFileCopy::Result again = GameFileCopy::Place(file, games);
  EXPECT_EQ(again.gameName, "GAME.nes");
  EXPECT_FALSE(again.copied);
}

TEST_F(GameFileCopyTest, ADifferentGameOfTheSameNameIsNeverOverwritten) {
  put("roms/GAME.nes", cartridge(1));
  // With both names taken by other content, the third game goes on counting: GAME.nes, GAME-2.nes,
  // then GAME-3.nes.
  put("roms/GAME-2.nes", cartridge(2));
  const std::string file = put("elsewhere/GAME.nes", cartridge(3));
  const GameFileCopy::Result r = GameFileCopy::Place(file, games);
  EXPECT_EQ(r.gameName, "GAME-3.nes");
  EXPECT_TRUE(r.copied);
  EXPECT_EQ(read("roms/GAME.nes"), cartridge(1));
  EXPECT_EQ(read("roms/GAME-2.nes"), cartridge(2));
  EXPECT_EQ(read("roms/GAME-3.nes"), cartridge(3));
  // Given once more, it finds its own copy.
  EXPECT_EQ(GameFileCopy::Place(file, games).gameName, "GAME-3.nes");
  // The first free name is "GAME-2.nes".
  std::filesystem::remove(dir / "roms/GAME-2.nes");
  const std::string other = put("elsewhere/b/GAME.nes", cartridge(4));
  EXPECT_EQ(GameFileCopy::Place(other, games).gameName, "GAME-2.nes");
}

TEST_F(GameFileCopyTest, AGameOfTheGamesFolderIsPlayedWhereItIs) {
  const std::string file = put("roms/Mine.nes", cartridge(5));
  const GameFileCopy::Result r = GameFileCopy::Place(file, games);
  EXPECT_EQ(r.gameName, "Mine.nes");
  EXPECT_FALSE(r.copied);
  // Reached through another path to the same folder.
  EXPECT_EQ(GameFileCopy::Place(path("roms/../roms/Mine.nes"), games).gameName, "Mine.nes");
}

TEST_F(GameFileCopyTest, AnUpperCaseExtensionBecomesOneTheListShows) {
  const std::string file = put("elsewhere/Zelda.NES", cartridge(6));
  EXPECT_EQ(GameFileCopy::Place(file, games).gameName, "Zelda.nes");
  EXPECT_EQ(read("roms/Zelda.nes"), cartridge(6));
}

TEST_F(GameFileCopyTest, RefusesWhatIsNoCartridge) {
  struct Case {
    std::string rel;
    Bytes data;
    std::string why;
  };
  // The text file holds a valid cartridge and is refused for its name alone; the huge one is a
  // single byte over the limit and must be reported as too large, not as invalid.
  const Case cases[] = {
      {"elsewhere/notes.txt", cartridge(1), "ends in .nes"},
      {"elsewhere/junk.nes", Bytes{'J', 'U', 'N', 'K', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "Not a valid NES ROM."},
      {"elsewhere/empty.nes", Bytes{}, "Not a valid NES ROM."},
      {"elsewhere/huge.nes", Bytes(GameFileCopy::MAX_CARTRIDGE_BYTES + 1, 'N'), "too large"},
  };
  for (const Case& c : cases) {
    const GameFileCopy::Result r = GameFileCopy::Place(put(c.rel, c.data), games);
    EXPECT_FALSE(r.gameName) << c.rel;
    EXPECT_NE(r.error.find(c.why), std::string::npos) << c.rel << ": " << r.error;
  }
  const GameFileCopy::Result missing = GameFileCopy::Place(path("elsewhere/none.nes"), games);
  EXPECT_NE(missing.error.find("no such file"), std::string::npos);
  const GameFileCopy::Result folder = GameFileCopy::Place(path("elsewhere"), games);
  EXPECT_FALSE(folder.gameName);
  // A refusal leaves nothing behind: either the folder was never made, or it is empty.
  EXPECT_TRUE(!std::filesystem::exists(dir / "roms") || std::filesystem::is_empty(dir / "roms"));
}

TEST_F(GameFileCopyTest, AGamesFolderThatCannotBeWrittenIsAClearError) {
  // A file where the folder should be stops the superuser too.
  put("roms", Bytes{1});
  const GameFileCopy::Result r = GameFileCopy::Place(put("elsewhere/GAME.nes", cartridge(1)), games);
  EXPECT_FALSE(r.gameName);
  EXPECT_NE(r.error.find("cannot be written"), std::string::npos) << r.error;
}
