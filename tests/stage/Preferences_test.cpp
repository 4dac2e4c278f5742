/*
 * Checks that integer settings can be read back by a second object over the same folder, that bad
 * file content counts as no values, and that values stay readable in memory when saving fails. The
 * fixture gives each test an empty folder and collects logged errors, so a test can also assert
 * that nothing was reported.
 */
#include "stage/Preferences.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "util/base/MyLog.h"

using Stage::Preferences;
namespace fs = std::filesystem;

namespace {

class PrefsFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // Named after the running test so that tests do not share a folder; what an aborted run left
    // there is deleted next.
    dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" / ("prefs-" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    KIROCore::MyLog::SetErrorFunc([this](const std::string& m) { errors.push_back(m); });
  }
  void TearDown() override {
    // The callback captures this fixture, so it must be gone before the fixture is destroyed.
    KIROCore::MyLog::SetErrorFunc(nullptr);
    fs::remove_all(dir);
  }
  std::string file() const { return (dir / "preferences.json").string(); }
  std::string read() const {
    std::ifstream in(file());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
  std::vector<std::string> errors;
};

}  // namespace

TEST_F(PrefsFolder, EveryWriteGoesThroughAtOnce) {
  Preferences p(dir.string());
  EXPECT_FALSE(p.Get("sound").has_value());
  EXPECT_EQ(p.GetInt("sound", 7), 7);
  ASSERT_TRUE(p.SetInt("sound", 1));
  EXPECT_NE(read().find("\"sound\": 1"), std::string::npos);  // on disk before anything else happens
  ASSERT_TRUE(p.SetInt("fins", -1));
  ASSERT_TRUE(p.SetInt("fii1", 2));
  Preferences again(dir.string());
  EXPECT_EQ(again.Get("sound"), 1);
  EXPECT_EQ(again.Get("fins"), -1);
  EXPECT_EQ(again.Get("fii1"), 2);
  ASSERT_TRUE(again.Remove("fins"));
  EXPECT_FALSE(Preferences(dir.string()).Has("fins"));
  // Only the file itself is left: the temporary file was renamed over it.
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
  EXPECT_TRUE(errors.empty());
}

TEST_F(PrefsFolder, DamagedOrPartlyWrittenFilesReadAsNoValues) {
  // Empty, cut off, not JSON, an array at the top, and valid JSON holding a string and a fraction
  // where integers are expected.
  const std::string damaged[] = {"", "{\"sound\": 1", "not json", "[1, 2]", "{\"sound\": \"on\", \"fins\": 1.5}"};
  for (const auto& content : damaged) {
    std::ofstream(file(), std::ios::trunc) << content;
    Preferences p(dir.string());
    EXPECT_FALSE(p.Has("sound")) << content;
    EXPECT_FALSE(p.Has("fins")) << content;
    // It keeps working: the next write replaces the damaged file with a good one.
    ASSERT_TRUE(p.SetInt("fii1", 1));
    EXPECT_EQ(Preferences(dir.string()).Get("fii1"), 1);
  }
}

TEST_F(PrefsFolder, AnUnwritableFolderKeepsValuesForTheRun) {
  // SetUp creates only dir, so neither level of this path exists.
  Preferences p((dir / "missing" / "deeper").string());
  EXPECT_FALSE(p.SetInt("sound", 1));
  EXPECT_EQ(p.Get("sound"), 1);
  EXPECT_FALSE(errors.empty());
}
