/*
 * Checks where ROM, data and save files are placed below the data folder, and which names count as
 * plain file names.
 */
#include "game/GameSetting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "util/VessaSetting.h"

TEST(GameSetting, PathsOfTheDataFolder) {
  VessaCore::VessaSetting::SetDataPath("/data/pelinor");
  EXPECT_EQ(GameCore::GameSetting::GetRomPath("2048.nes"), "/data/pelinor/roms/2048.nes");
  EXPECT_EQ(GameCore::GameSetting::GetDataPath("2048.png"), "/data/pelinor/data/2048.png");
  EXPECT_EQ(GameCore::GameSetting::GetSavePath("quicksave.save"), "/data/pelinor/quicksave.save");
  VessaCore::VessaSetting::LoadAppSetting();
}

TEST(GameSetting, PlainFileNames) {
  // Only the whole names . and .. are special, so ..nes passes.
  for (const char* name : {"2048.nes", "slot1.save", "a b.nes", "..nes"})
    EXPECT_TRUE(GameCore::GameSetting::IsPlainFileName(name)) << name;
  // The length 3 keeps the zero byte inside the last string; built from the bare literal it would
  // be just "a", a plain name.
  const std::vector<std::string> refused = {"",          ".",           "..",       "../a.nes",
                                            "sub/a.nes", "/etc/passwd", "a\\b.nes", std::string("a\0b", 3)};
  for (const std::string& name : refused)
    EXPECT_FALSE(GameCore::GameSetting::IsPlainFileName(name)) << name;
}
