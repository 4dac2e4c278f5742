/*
 * Saving, loading, listing and deleting are checked against real files in a folder made for each
 * test. Refusals are part of the contract: a save that fails returns false and leaves existing
 * files as they were, and a load that fails returns an empty optional. The tests on loading also
 * watch the error log, because a missing file is silent and an oversized one is reported.
 */
#include "util/SaveUtils.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "TestFolder.h"
#include "util/base/MyLog.h"

using KIROCore::SaveUtils;
namespace fs = std::filesystem;

namespace {

class TempFolder : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return folder.file(name); }
  PelinorTest::TestFolder folder{"util"};
  // Bound from folder, which therefore has to be declared first: members are initialised in
  // declaration order.
  const fs::path& dir = folder.path();
};

}  // namespace

TEST_F(TempFolder, SaveFileRespectsOverwriteAndReplacesWholly) {
  const std::string p = path("a.save");
  ASSERT_TRUE(SaveUtils::SaveFile({1, 2, 3, 4, 5}, p, false));
  EXPECT_FALSE(SaveUtils::SaveFile({9}, p, false));
  // The refused save must not have touched the file, so the first five bytes are still there.
  EXPECT_EQ(*SaveUtils::LoadFile(p), (KIROCore::Bytes{1, 2, 3, 4, 5}));
  ASSERT_TRUE(SaveUtils::SaveFile({7, 8}, p, true));
  EXPECT_EQ(*SaveUtils::LoadFile(p), (KIROCore::Bytes{7, 8}));  // no tail of the old content
  // No temporary files are left behind.
  EXPECT_EQ(SaveUtils::AllFileInFolder(dir.string(), std::nullopt, std::nullopt).size(), 1u);
}

TEST_F(TempFolder, FailedSaveKeepsTheOldFile) {
  const std::string p = path("slot1.save");
  ASSERT_TRUE(SaveUtils::SaveFile({1, 2, 3}, p, true));
  EXPECT_FALSE(SaveUtils::SaveFile({4}, path("missing/slot1.save"), true));
  fs::create_directories(dir / "adir");
  EXPECT_FALSE(SaveUtils::SaveFile({4}, path("adir"), true));  // a folder is in the way
  EXPECT_TRUE(fs::is_directory(dir / "adir"));
  EXPECT_EQ(*SaveUtils::LoadFile(p), (KIROCore::Bytes{1, 2, 3}));
}

TEST_F(TempFolder, LoadFileMissingEmptyAndFolder) {
  int errors = 0;
  KIROCore::MyLog::SetErrorFunc([&](const std::string&) { errors++; });
  EXPECT_FALSE(SaveUtils::LoadFile(path("nothing")).has_value());
  EXPECT_EQ(errors, 0);
  ASSERT_TRUE(SaveUtils::SaveFile({}, path("empty"), true));
  // An empty file is a success: the optional holds zero bytes, unlike the empty optional for a
  // missing file or a folder.
  auto empty = SaveUtils::LoadFile(path("empty"));
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  EXPECT_FALSE(SaveUtils::LoadFile(dir.string()).has_value());
  KIROCore::MyLog::SetErrorFunc(nullptr);
}

// A file is measured before it is read: one above the limit is refused with a logged reason.
TEST_F(TempFolder, LoadFileRefusesFilesAboveTheLimit) {
  std::vector<std::string> errors;
  // Declared after errors, so it is destroyed first and the previous sinks are back before the
  // vector its lambda writes to is gone.
  KIROCore::MyLog::Scope scope(nullptr, [&](const std::string& m) { errors.push_back(m); });
  const std::string atLimit = path("limit.nes"), above = path("above.nes");
  ASSERT_TRUE(SaveUtils::SaveFile({1}, atLimit, true));
  ASSERT_TRUE(SaveUtils::SaveFile({1}, above, true));
  fs::resize_file(atLimit, SaveUtils::MAX_LOAD_SIZE);  // sparse: nothing much is written
  fs::resize_file(above, SaveUtils::MAX_LOAD_SIZE + 1);
  const auto loaded = SaveUtils::LoadFile(atLimit);
  ASSERT_TRUE(loaded.has_value());
  // The limit is inclusive: exactly MAX_LOAD_SIZE bytes still load, one more is refused.
  EXPECT_EQ(loaded->size(), SaveUtils::MAX_LOAD_SIZE);
  EXPECT_TRUE(errors.empty());
  EXPECT_FALSE(SaveUtils::LoadFile(above).has_value());
  ASSERT_EQ(errors.size(), 1u);
  // Searching backwards from position 0 can match only at the start, so this tests for a prefix.
  EXPECT_EQ(errors[0].rfind("ex002: ", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("too large"), std::string::npos) << errors[0];
}

TEST_F(TempFolder, AllFileInFolderFilters) {
  for (const char* n : {"slot1.save", "slot1.png", "slot2.save", "quicksave.save", "game.nes"})
    ASSERT_TRUE(SaveUtils::SaveFile({1}, path(n), true));
  // Its name fits both the "slot" and the ".save" filter, so only its being a folder keeps it out
  // of the results.
  fs::create_directories(dir / "slot9.save");  // folders are not files
  struct Case {
    std::optional<std::string> prefix, suffix;
    std::vector<std::string> names;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, {"game.nes", "quicksave.save", "slot1.png", "slot1.save", "slot2.save"}},
      {"slot", ".save", {"slot1.save", "slot2.save"}},
      {std::nullopt, ".save", {"quicksave.save", "slot1.save", "slot2.save"}},
      {"slot1", std::nullopt, {"slot1.png", "slot1.save"}},
      {"zzz", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (const auto& p : SaveUtils::AllFileInFolder(dir.string(), c.prefix, c.suffix))
      names.push_back(fs::path(p).filename().string());
    // The listing's order is not checked. Sorting makes the comparison independent of it, so the
    // names in each case must be written in alphabetical order.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, c.names);
  }
  EXPECT_TRUE(SaveUtils::AllFileInFolder(path("nope"), std::nullopt, std::nullopt).empty());
}

TEST_F(TempFolder, DeleteRemovesAndIsFileExist) {
  const std::string p = path("x");
  ASSERT_TRUE(SaveUtils::SaveFile({1}, p, true));
  EXPECT_TRUE(SaveUtils::IsFileExist(p));
  SaveUtils::Delete(p);
  EXPECT_FALSE(SaveUtils::IsFileExist(p));
  // A folder exists at this path but does not count as a file.
  EXPECT_FALSE(SaveUtils::IsFileExist(dir.string()));
}
