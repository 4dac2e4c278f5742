/*
 * Checks that a game is read by plain name from one folder, either the one given to the
 * constructor or the default one under the data folder, and that names leading elsewhere give
 * nothing.
 */
#include "game/GameFolderFiles.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "TestFolder.h"
#include "util/SaveUtils.h"
#include "util/VessaSetting.h"

using GameCore::GameFolderFiles;

TEST(GameFolderFiles, ReadsGamesOfItsFolderOnly) {
  PelinorTest::TestFolder folder("games");
  std::filesystem::create_directories(folder.path() / "inner");
  ASSERT_TRUE(KIROCore::SaveUtils::SaveFile({1, 2, 3}, folder.file("outside.nes"), true));
  ASSERT_TRUE(KIROCore::SaveUtils::SaveFile({4, 5}, folder.file("inner/a.nes"), true));
  const GameFolderFiles games((folder.path() / "inner").string());
  EXPECT_EQ(games.ReadGame("a.nes"), (KIROCore::Bytes{4, 5}));
  EXPECT_FALSE(games.ReadGame("missing.nes"));
  for (const char* id : {"../outside.nes", "..", ".", "", "/etc/passwd", "a/../../outside.nes"})
    EXPECT_FALSE(games.ReadGame(id)) << id;
}

TEST(GameFolderFiles, TheDefaultFolderIsTheDataFoldersGamesFolderAtEachRead) {
  PelinorTest::TestFolder folder("data");
  std::filesystem::create_directories(folder.path() / "roms");
  ASSERT_TRUE(KIROCore::SaveUtils::SaveFile({7}, folder.file("roms/g.nes"), true));
  // Built before the data path is set: a folder worked out in the constructor would miss
  // roms/g.nes, so the read has to look the path up itself.
  const GameFolderFiles games;
  VessaCore::VessaSetting::SetDataPath(folder.dir());
  EXPECT_EQ(games.ReadGame("g.nes"), (KIROCore::Bytes{7}));
  VessaCore::VessaSetting::LoadAppSetting();
}
