/*
 * Follows the three settings of KIROGame between its fields, the engine's integer store and the
 * JSON file on disk. Preload copies the store into the fields, getters answer from the fields, and
 * setters write through to the file. Tests read the file with a second Preferences object, so what
 * they see is not just the engine's memory. A damaged file and a run without an engine are covered
 * too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "UiFixture.h"
#include "stage/Preferences.h"
#include "ui/VessaSaveUtils.h"

using namespace VessaCore;
namespace fs = std::filesystem;

namespace {

class AppPreferences : public UiFixture {
 protected:
  std::string PrefsFile() const { return (dir / "data" / "preferences.json").string(); }
  std::string OnDisk() const {
    std::ifstream in(PrefsFile());
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // What a fresh reader of the folder finds, as another run of the app would.
  std::optional<int> Stored(const std::string& aKey) const { return Stage::Preferences((dir / "data").string()).Get(aKey); }
};

TEST_F(AppPreferences, StoredIntegersReadAsTrueOnlyAboveZero) {
  const std::pair<std::optional<int>, bool> table[] = {{2, true}, {1, true}, {0, false}, {-1, false}, {std::nullopt, false}};
  for (auto& [stored, expected] : table) {
    // Removes the value of the previous row; otherwise the nullopt row would still find the -1
    // stored before it.
    engine->Prefs().Remove("sound");
    if (stored) engine->Prefs().SetInt("sound", *stored);
    EXPECT_EQ(VessaSaveUtils::LoadBoolSetting("sound"), expected) << (stored ? *stored : 999);
    // The getter answers from a field, so each new stored value needs another Preload to become
    // visible.
    Game().Preload();
    EXPECT_EQ(Game().SettingSound(), expected);
  }
}

TEST_F(AppPreferences, AllThreeReadFalseUntilPreloadAndGettersDoNotReadAgain) {
  engine->Prefs().SetInt("sound", 1);
  // 3 rather than 1, to show that a value above zero is enough.
  engine->Prefs().SetInt("fins", 3);
  engine->Prefs().SetInt("fii1", 1);
  EXPECT_FALSE(Game().SettingSound());
  EXPECT_FALSE(Game().IsCreatedDefaultGame());
  EXPECT_FALSE(Game().IsShowIntro1Dlg());
  Game().Preload();
  EXPECT_TRUE(Game().SettingSound());
  EXPECT_TRUE(Game().IsCreatedDefaultGame());
  EXPECT_TRUE(Game().IsShowIntro1Dlg());
  engine->Prefs().SetInt("sound", 0);
  EXPECT_TRUE(Game().SettingSound());  // the field, not the store
}

TEST_F(AppPreferences, EverySetterWritesThroughBeforeItReturns) {
  Game().SetSettingSound(true);
  EXPECT_EQ(Stored("sound"), 1);
  // Matches the exact text, including the space after the colon, so a change in JSON formatting
  // fails here even when the value is right.
  EXPECT_NE(OnDisk().find("\"sound\": 1"), std::string::npos);
  Game().SetSettingSound(false);
  EXPECT_EQ(Stored("sound"), 0);
  Game().SetIsCreatedDefaultGame(true);
  EXPECT_EQ(Stored("fins"), 1);
  Game().SetIsShowIntro1Dlg(true);
  EXPECT_EQ(Stored("fii1"), 1);
  EXPECT_TRUE(Game().IsShowIntro1Dlg());
  // Atomic writes leave no temporary file behind.
  for (auto& e : fs::directory_iterator(dir / "data")) EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos);
}

// The store's file is damaged before the app starts.
class DamagedPreferences : public AppPreferences {
 protected:
  void Configure(Stage::EngineOptions& aOptions) override {
    AppPreferences::Configure(aOptions);
    fs::create_directories(dir / "data");
    // The unnamed stream is closed at the end of this statement, so the broken text is on disk
    // before anything reads it. "sound" is complete, yet the test below expects it to be lost with
    // the rest.
    std::ofstream(dir / "data" / "preferences.json") << "{\"sound\": 1, \"fins\": ";
  }
};

TEST_F(DamagedPreferences, ReadsAsNothingStoredAndTheNextWriteRepairsIt) {
  Game().Preload();
  EXPECT_FALSE(Game().SettingSound());
  EXPECT_FALSE(Game().IsCreatedDefaultGame());
  Game().SetIsCreatedDefaultGame(true);
  EXPECT_EQ(Stored("fins"), 1);
  // The repairing write starts from an empty store, so the old "sound" does not come back.
  EXPECT_FALSE(Stored("sound").has_value());
}

TEST(PreferencesWithoutEngine, ReadFalseAndWritesAreLogged) {
  std::vector<std::string> errors;
  // The function holds a reference to the local list, so it has to be unset before the test ends.
  KIROCore::MyLog::SetErrorFunc([&](const std::string& m) { errors.push_back(m); });
  EXPECT_FALSE(VessaSaveUtils::LoadBoolSetting("sound"));
  VessaSaveUtils::SaveBoolSetting("sound", true);
  KIROCore::MyLog::SetErrorFunc(nullptr);
  // One error in total: reading without an engine is silent, and only the write is logged, naming
  // its key.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("sound"), std::string::npos);
}

}  // namespace
