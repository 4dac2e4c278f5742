/*
 * Checks when a game's battery RAM is written to a file in the games folder, read back from it or
 * left alone. A fake game holds 16 bytes that the tests change directly. Load comes first and
 * gives the store its starting point, Store hands over the bytes of the moment, and Flush has to
 * come before a test looks at the disk.
 */
#include "screens/BatteryRamStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/IKIROGame.h"
#include "game/GameSetting.h"
#include "util/SaveUtils.h"
#include "util/TempDir.h"
#include "util/VessaSetting.h"

using KIROCore::Bytes;
using KIROCore::SaveUtils;
using VessaCore::BatteryRamStore;

namespace {

// A machine with 16 bytes of battery RAM (or none).
class FakeGame : public GameCore::IKIROGame {
 public:
  FakeGame(std::string aId, bool aBattery) : IKIROGame(GameCore::OPTS{}), id(std::move(aId)), battery(aBattery) {}
  std::string gameId() const override { return id; }
  bool hasBatteryRam() const override { return battery; }
  Bytes getBatteryRam() const override { return battery ? ram : Bytes{}; }
  // Data of another length is refused and the RAM stays as it was: 5 bytes offered to this 16-byte
  // machine change nothing.
  bool setBatteryRam(const Bytes& aData) override {
    if (!battery || aData.size() != ram.size()) return false;
    ram = aData;
    return true;
  }
  std::string id;
  bool battery;
  Bytes ram = Bytes(16, 0);
};

class BatteryRamStoreTest : public PelinorTest::TempDir {
 protected:
  // The data folder is the test's folder; the games folder its "roms".
  void SetUp() override {
    TempDir::SetUp();
    std::filesystem::create_directories(dir / "roms");
    VessaCore::VessaSetting::SetDataPath(dir.string());
  }
  void TearDown() override {
    // The data path was set by a static call and would outlive this object, so a later test in the
    // same process could still use this folder.
    VessaCore::VessaSetting::ClearDataPathOverride();
    TempDir::TearDown();
  }
  std::string path(const std::string& aName) const { return (dir / "roms" / aName).string(); }
  // The suffix follows the whole cartridge name, so "GAME.nes" gives roms/GAME.nes.sram. A file
  // that cannot be loaded gives an empty optional, which the tests take as "not written".
  std::optional<Bytes> file(const std::string& aGame) { return SaveUtils::LoadFile(path(aGame + ".sram")); }
};

}  // namespace

TEST_F(BatteryRamStoreTest, WrittenBesideTheCartridgeWhenItChanged) {
  FakeGame game("GAME.nes", true);
  BatteryRamStore store;
  store.Load(game);
  store.Store(game);
  store.Flush();
  EXPECT_FALSE(file("GAME.nes")) << "nothing changed since power-on";
  game.ram[3] = 7;
  store.Store(game);
  store.Flush();
  EXPECT_EQ(file("GAME.nes"), game.ram);
  EXPECT_EQ(BatteryRamStore::PathOf("GAME.nes"), path("GAME.nes.sram"));
}

TEST_F(BatteryRamStoreTest, ReadBackAtTheNextLoad) {
  Bytes saved(16, 0);
  saved[0] = 42;
  ASSERT_TRUE(SaveUtils::SaveFile(saved, path("GAME.nes.sram"), true));
  FakeGame game("GAME.nes", true);
  BatteryRamStore store;
  store.Load(game);
  EXPECT_EQ(game.ram, saved);
  // Unchanged since it was read: no write (the file's time stays).
  const auto before = std::filesystem::last_write_time(path("GAME.nes.sram"));
  store.Store(game);
  store.Flush();
  // A rewrite with the same bytes would pass a comparison of contents, so the file's time is what
  // shows that none happened.
  EXPECT_EQ(std::filesystem::last_write_time(path("GAME.nes.sram")), before);
}

TEST_F(BatteryRamStoreTest, AFileOfTheWrongSizeIsIgnoredThenReplaced) {
  ASSERT_TRUE(SaveUtils::SaveFile(Bytes(5, 9), path("GAME.nes.sram"), true));
  FakeGame game("GAME.nes", true);
  BatteryRamStore store;
  store.Load(game);
  EXPECT_EQ(game.ram, Bytes(16, 0));
  game.ram[0] = 1;
  store.Store(game);
  store.Flush();
  EXPECT_EQ(file("GAME.nes"), game.ram);
}

TEST_F(BatteryRamStoreTest, NothingForAGameWithoutBatteryRam) {
  FakeGame game("PLAIN.nes", false);
  BatteryRamStore store;
  store.Load(game);
  store.Store(game);
  store.Flush();
  EXPECT_FALSE(file("PLAIN.nes"));
}

TEST_F(BatteryRamStoreTest, ManyQuickStoresEndWithTheNewestBytes) {
  FakeGame game("GAME.nes", true);
  BatteryRamStore store;
  store.Load(game);
  // No flush in between, so a new Store may arrive while an earlier one is pending. Whatever
  // happens to the versions between, the file has to end with 50 in its first byte.
  for (int i = 1; i <= 50; i++) {
    game.ram[0] = static_cast<uint8_t>(i);
    store.Store(game);
  }
  store.Flush();
  EXPECT_EQ(file("GAME.nes"), game.ram);
}

TEST_F(BatteryRamStoreTest, ARestoredSnapshotsRamIsWrittenForItsGame) {
  ASSERT_TRUE(SaveUtils::SaveFile(Bytes(16, 5), path("OTHER.nes.sram"), true));
  FakeGame game("GAME.nes", true);
  BatteryRamStore store;
  store.Load(game);
  // The snapshot of another game brings that game and its RAM of that moment.
  game.id = "OTHER.nes";
  game.ram = Bytes(16, 5);
  store.Adopt(game);
  store.Store(game);
  store.Flush();
  EXPECT_EQ(file("OTHER.nes"), Bytes(16, 5));
  // A store that kept the name it was given at Load would have created this file.
  EXPECT_FALSE(file("GAME.nes"));
}
