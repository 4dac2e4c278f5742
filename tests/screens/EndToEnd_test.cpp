// The program itself: `pelinor play --headless --script` through the start-up, the game list,
// the settings screen and back, with screenshots.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestFolder.h"
#include "app/ProgramRun.h"
#include "util/ImageCodec.h"
#include "util/SaveUtils.h"

namespace fs = std::filesystem;

namespace {

// Judges the program from outside, by its exit code, its output, the screenshots and the
// preferences file it leaves in the case's folder.
class EndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // One folder per case: ctest runs the cases in parallel.
    dir = fs::path(PELINOR_BINARY_DIR) / "test-tmp" / ("EndToEnd." + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // An interrupted run can leave its folder behind, and its old screenshots would then pass for
    // new ones.
    fs::remove_all(dir);
    PelinorTest::TestFolder::Create(dir);
  }
  void TearDown() override { fs::remove_all(dir); }
  std::string Script(const std::string& aText) {
    const fs::path p = dir / "script.txt";
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // the program is started with its path.
    std::ofstream(p) << aText;
    return p.string();
  }
  std::string Shot(const std::string& aName) const { return (dir / aName).string(); }
  // Width and height of a PNG, or (0, 0).
  std::pair<int, int> SizeOf(const std::string& aPath) {
    const auto data = KIROCore::SaveUtils::LoadFile(aPath);
    // A missing file and one that does not decode both end as (0, 0), so a failed screenshot shows
    // up as a wrong size.
    const auto img = data ? KIROCore::ImageCodec::Decode(*data) : std::nullopt;
    return img ? std::pair{img->width, img->height} : std::pair{0, 0};
  }
  // Gives an empty string when the file cannot be opened, so a search for a key in it simply finds
  // nothing.
  std::string Prefs() {
    std::ifstream in(dir / "data" / "preferences.json");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  fs::path dir;
};

TEST_F(EndToEnd, StartsShowsTheListOpensSettingsTogglesSoundAndGoesBack) {
  const std::string script = Script(
      "expect-object ListGameView\n"
      "expect-text Tutorial?\n"
      "tap Action2Button\n"
      "expect-object SettingButton\n"
      "screenshot " + Shot("list.png") + "\n"
      "tap SettingButton\n"
      "expect-object SoundToggle\n"
      "expect-text Sound\n"
      "tap SoundToggle\n"
      "tap ModeToggle\n"
      "expect-text I am working on it!\n"
      "screenshot " + Shot("settings.png") + "\n"
      "tap BackButton\n"
      "expect-object ListGameView\n"
      "expect-no-text Privacy policy 0.2\n"
      "screenshot " + Shot("back.png") + "\n"
      "quit\n");
  const auto r = PelinorTest::runPelinor("play --headless --stats --data-dir " + (dir / "data").string() + " --script " + script);
  // Stops the case here on failure, since the screenshots and preferences checked below depend on
  // the script having run to its end.
  ASSERT_EQ(r.code, 0) << r.out;
  EXPECT_NE(r.out.find("startup: "), std::string::npos) << r.out;
  for (const char* shot : {"list.png", "settings.png", "back.png"}) EXPECT_EQ(SizeOf(Shot(shot)), (std::pair{540, 960})) << shot;
  EXPECT_NE(Prefs().find("\"sound\": 1"), std::string::npos) << Prefs();
}

TEST_F(EndToEnd, AScriptThatExpectsAScreenThatIsNotThereFails) {
  const std::string script = Script("expect-object SoundToggle 0.3\n");
  const auto r = PelinorTest::runPelinor("play --headless --data-dir " + (dir / "data").string() + " --script " + script);
  EXPECT_EQ(r.code, 1) << r.out;
  EXPECT_NE(r.out.find("line 1"), std::string::npos) << r.out;
}

}  // namespace
