#include "core/console/NES.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TestFolder.h"
#include "core/console/CPU.h"
#include "core/console/CartridgeBuilder.h"
#include "core/console/MMAP.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "core/video/TILE.h"
#include "game/GameButton.h"
#include "game/GameFolderFiles.h"
#include "util/SaveUtils.h"
#include "util/VessaSetting.h"

using NesCore::CONTROLLER;
using NesCore::NES;

namespace {

GameCore::OPTS quietOpts() {
  GameCore::OPTS o;
  o.onFrame = [](const uint32_t*) {};
  return o;
}

// A games folder of its own for each test, and consoles that read their games from it.
class GamesFolder : public ::testing::Test {
 protected:
  void put(const std::string& name, const KIROCore::Bytes& data) {
    ASSERT_TRUE(KIROCore::SaveUtils::SaveFile(data, folder.file(name), true));
  }
  std::shared_ptr<GameCore::GameFolderFiles> games() const {
    return std::make_shared<GameCore::GameFolderFiles>(folder.dir());
  }
  PelinorTest::TestFolder folder{"nes"};
};

KIROCore::Bytes nopCartridge() {
  PelinorTest::CartridgeBuilder cart;
  cart.prg.assign(16384, 0xEA);  // NOP everywhere
  return cart.build();
}

}  // namespace

TEST(NES, StatusTextAtConstruction) {
  std::vector<std::string> texts;
  GameCore::OPTS o;
  o.onStatusUpdate = [&](const std::string& s) { texts.push_back(s); };
  NES nes(o);
  EXPECT_EQ(texts, std::vector<std::string>{"Ready to load a ROM."});
  EXPECT_EQ(nes.frameRate, 25);
  NES quiet(GameCore::OPTS{});  // an unset status callback is skipped
  EXPECT_FALSE(quiet.isCrash);
}

TEST(NES, GameButtonsMapToJoypadCodes) {
  const int expected[16] = {-1, CONTROLLER::BUTTON_UP, CONTROLLER::BUTTON_DOWN, CONTROLLER::BUTTON_LEFT,
                            CONTROLLER::BUTTON_RIGHT, CONTROLLER::BUTTON_A, CONTROLLER::BUTTON_B, -1, -1, -1, -1,
                            CONTROLLER::BUTTON_START, CONTROLLER::BUTTON_SELECT, -1, -1, -1};
  for (int b = 0; b < 16; b++) EXPECT_EQ(NES::MapGUIKey(b), expected[b]) << b;
  EXPECT_EQ(NES::MapGUIKey(99), -1);
  EXPECT_EQ(NES::MapGUIKey(-5), -1);
}

TEST(NES, ButtonsReachTheirJoypad) {
  NES nes(quietOpts());
  nes.buttonDown(0, GameCore::ActionAA);  // combined buttons are the play screen's business
  for (int i = 0; i < 8; i++) EXPECT_EQ(nes.controllers[0].read(i), CONTROLLER::RELEASED);
  nes.buttonDown(1, GameCore::Start);
  EXPECT_EQ(nes.controllers[1].read(CONTROLLER::BUTTON_START), CONTROLLER::PRESSED);
  EXPECT_EQ(nes.controllers[0].read(CONTROLLER::BUTTON_START), CONTROLLER::RELEASED);
  nes.buttonUp(1, GameCore::Start);
  EXPECT_EQ(nes.controllers[1].read(CONTROLLER::BUTTON_START), CONTROLLER::RELEASED);
  nes.buttonDown(2, GameCore::Start);  // no third joypad: ignored
  nes.buttonDown(-1, GameCore::Start);
}

TEST(NES, FrameWithoutCartridgeMarksCrash) {
  NES nes(quietOpts());
  nes.frame(false);
  EXPECT_TRUE(nes.isCrash);
}

// With the crash flag already set, frame() runs exactly one pass: one instruction or
// one chunk of at most 8 halted cycles, with three dots per cycle.
TEST(NES, CrashedFrameRunsOnePass) {
  struct Case {
    int halt;
    int haltAfter;
    int dots;
  };
  const Case cases[] = {
      {513, 505, 24},
      {9, 1, 24},
      {8, 0, 24},
      {5, 0, 15},
      {1, 0, 3},
  };
  for (const Case& c : cases) {
    NES nes(quietOpts());
    nes.loadROMData(nopCartridge());
    nes.cpu->cyclesToHalt = c.halt;
    nes.isCrash = true;
    const int x0 = nes.ppu->curX;
    nes.frame(false);
    EXPECT_EQ(nes.cpu->cyclesToHalt, c.haltAfter) << c.halt;
    EXPECT_EQ(nes.ppu->curX, x0 + c.dots) << c.halt;
  }
}

// Every processor cycle is three dots, none dropped at the end of a frame: a frame is
// 262 x 341 dots (29780.67 cycles), and the dots an instruction has left when the frame
// ends fall into the next one.
TEST(NES, FramesKeepEveryDot) {
  NES nes(quietOpts());
  nes.loadROMData(nopCartridge());
  nes.frame(false);
  const auto phase = [&nes] { return 3 * static_cast<long long>(nes.cpu->totalCycles) - nes.ppu->curX; };
  const long long first = phase();
  for (int k = 1; k <= 300; k++) {
    nes.frame(false);
    ASSERT_EQ(nes.ppu->scanline, 0);
    ASSERT_EQ(phase() - first, 89342LL * k) << "frame " << k;
  }
  EXPECT_NEAR(static_cast<double>(nes.cpu->totalCycles) / 301, 29780.67, 0.2);
}

TEST(NES, SpriteDmaIsWorkedOffInChunks) {
  NES nes(quietOpts());
  nes.loadROMData(nopCartridge());
  nes.cpu->cyclesToHalt = 513;
  int passes = 0;
  int dots = 0;
  while (nes.cpu->cyclesToHalt > 0) {
    nes.isCrash = true;
    const int x0 = nes.ppu->curX + 341 * nes.ppu->scanline;
    nes.frame(false);
    dots += nes.ppu->curX + 341 * nes.ppu->scanline - x0;
    passes++;
  }
  EXPECT_EQ(passes, 65);  // 64 chunks of 8 and one of 1
  EXPECT_EQ(dots, 513 * 3);
}

TEST_F(GamesFolder, LoadingTheSameGameAgainKeepsItRunning) {
  put("a.nes", nopCartridge());
  NES nes(quietOpts(), games());
  nes.loadROM("a.nes");
  ASSERT_FALSE(nes.isCrash);
  ASSERT_TRUE(nes.rom && nes.mmap);
  nes.cpu->mem[0x123] = 0x55;
  NesCore::ROM* cartridge = nes.rom.get();
  nes.loadROM("a.nes");  // already loaded: neither read nor reset
  EXPECT_EQ(nes.cpu->mem[0x123], 0x55);
  EXPECT_EQ(nes.rom.get(), cartridge);
  EXPECT_FALSE(nes.isCrash);
}

TEST_F(GamesFolder, MissingGameKeepsThePreviousCartridge) {
  put("a.nes", nopCartridge());
  NES nes(quietOpts(), games());
  nes.loadROM("a.nes");
  nes.cpu->mem[0x123] = 0x55;
  nes.loadROM("missing.nes");
  EXPECT_EQ(nes._romId, std::optional<std::string>("a.nes"));  // still names the game that runs
  EXPECT_EQ(nes.cpu->mem[0x123], 0x55);
  EXPECT_FALSE(nes.isCrash);
}

// A cartridge that cannot be loaded (cut short, or with a mapper we lack) leaves the running
// game exactly as it was, its name and the tile numbering included.
TEST_F(GamesFolder, AFailedLoadLeavesTheConsoleAsItWas) {
  put("a.nes", nopCartridge());
  KIROCore::Bytes shortFile = nopCartridge();
  shortFile.resize(shortFile.size() - 1);
  put("short.nes", shortFile);
  PelinorTest::CartridgeBuilder mmc2;
  mmc2.mapper = 9;
  put("mmc2.nes", mmc2.build());
  NES nes(quietOpts(), games());
  nes.loadROM("a.nes");
  for (int i = 0; i < 3; i++) nes.frame(false);
  const KIROCore::Bytes before = nes.ToBytes();
  const NesCore::ROM* cartridge = nes.rom.get();
  const NesCore::MMAP* mapper = nes.mmap.get();
  const int tiles = nes.tileIds.Peek();
  for (const char* id : {"short.nes", "mmc2.nes"}) {
    EXPECT_THROW(nes.loadROM(id), std::runtime_error) << id;
    EXPECT_EQ(nes._romId, std::optional<std::string>("a.nes")) << id;
    EXPECT_EQ(nes.rom.get(), cartridge) << id;
    EXPECT_EQ(nes.mmap.get(), mapper) << id;
    EXPECT_EQ(nes.tileIds.Peek(), tiles) << id;
    EXPECT_EQ(nes.ToBytes(), before) << id;
    EXPECT_FALSE(nes.isCrash) << id;
  }
  nes.frame(false);
  EXPECT_FALSE(nes.isCrash);
}

TEST_F(GamesFolder, MissingGameOnAnEmptyMachineCrashes) {
  NES nes(quietOpts(), games());
  nes.loadROM("missing.nes");
  EXPECT_TRUE(nes.isCrash);
  EXPECT_FALSE(nes.rom);
}

TEST_F(GamesFolder, IdentifiersThatLeaveTheGamesFolderAreRefused) {
  const auto inner = folder.path() / "inner";
  std::filesystem::create_directories(inner);
  put("outside.nes", nopCartridge());
  for (const char* id : {"../outside.nes", "..", ".", "", "/etc/passwd", "a/../../outside.nes"}) {
    NES nes(quietOpts(), std::make_shared<GameCore::GameFolderFiles>(inner.string()));
    nes.loadROM(id);
    EXPECT_TRUE(nes.isCrash) << id;
    EXPECT_FALSE(nes.rom) << id;
  }
}

// Without game files of its own, a console reads the data folder's games folder ("roms").
TEST_F(GamesFolder, TheDefaultGameFilesAreTheDataFoldersGamesFolder) {
  std::filesystem::create_directories(folder.path() / "roms");
  put("roms/a.nes", nopCartridge());
  VessaCore::VessaSetting::SetDataPath(folder.dir());
  NES nes(quietOpts());
  nes.loadROM("a.nes");
  EXPECT_FALSE(nes.isCrash);
  ASSERT_TRUE(nes.rom);
  VessaCore::VessaSetting::LoadAppSetting();
}

// Game files the host hands over need not be files at all.
TEST(NES, ReadsGamesFromTheGameFilesItIsGiven) {
  struct OneGame : GameCore::IGameFiles {
    std::optional<KIROCore::Bytes> ReadGame(const std::string& aRomId) const override {
      asked.push_back(aRomId);
      if (aRomId == "nop.nes") return nopCartridge();
      return std::nullopt;
    }
    mutable std::vector<std::string> asked;
  };
  const auto games = std::make_shared<OneGame>();
  NES nes(quietOpts(), games);
  nes.loadROM("nop.nes");
  EXPECT_FALSE(nes.isCrash);
  nes.loadROM("other.nes");
  EXPECT_EQ(games->asked, (std::vector<std::string>{"nop.nes", "other.nes"}));
  EXPECT_FALSE(nes.isCrash);  // the previous cartridge stays
}

TEST_F(GamesFolder, ForcedReloadRestartsFromPowerOn) {
  put("a.nes", nopCartridge());
  NES nes(quietOpts(), games());
  nes.loadROM("a.nes");
  nes.cpu->mem[0x123] = 0x55;
  nes.reloadROM(false);
  EXPECT_EQ(nes.cpu->mem[0x123], 0x55);
  nes.reloadROM(true);
  EXPECT_NE(nes.cpu->mem[0x123], 0x55);
  EXPECT_EQ(nes._romId, std::optional<std::string>("a.nes"));
}

// Tile identifiers are numbered per console: loading a game on one console leaves the
// numbering of another alone, and the same game is numbered alike on both.
TEST(NES, EachConsoleNumbersItsOwnTiles) {
  const PelinorTest::CartridgeBuilder cart;
  NES a(quietOpts());
  a.loadROMData(cart.build());
  const int next = a.tileIds.Peek();
  EXPECT_EQ(next, 512 + 512);  // the cartridge's tiles, then the picture unit's own
  NES b(quietOpts());
  b.loadROMData(cart.build());
  b.loadROMData(cart.build());
  EXPECT_EQ(a.tileIds.Peek(), next);
  EXPECT_EQ(b.tileIds.Peek(), next);
  for (int i = 0; i < 512; i++) ASSERT_EQ(a.ppu->ptTile[i]->Id, b.ppu->ptTile[i]->Id) << i;
}

TEST(NES, BadCartridgeErrorsReachTheCaller) {
  NES nes(quietOpts());
  EXPECT_THROW(nes.loadROMData(KIROCore::Bytes{1, 2, 3}), std::runtime_error);
  PelinorTest::CartridgeBuilder cart;
  cart.mapper = 9;
  EXPECT_THROW(nes.loadROMData(cart.build()), std::runtime_error);
}

TEST(NES, MirroringFromTheHeader) {
  struct Case {
    uint8_t flags6;
    int kind;
  };
  const Case cases[] = {{0x00, NesCore::ROM::HORIZONTAL_MIRRORING},
                        {0x01, NesCore::ROM::VERTICAL_MIRRORING},
                        {0x08, NesCore::ROM::FOURSCREEN_MIRRORING},
                        {0x09, NesCore::ROM::FOURSCREEN_MIRRORING}};
  for (const Case& c : cases) {
    PelinorTest::CartridgeBuilder cart;
    cart.flags6 = c.flags6;
    NES nes(quietOpts());
    nes.loadROMData(cart.build());
    EXPECT_EQ(nes.rom->getMirroringType(), c.kind);
    EXPECT_EQ(nes.ppu->currentMirroring, c.kind);
  }
}

TEST(NES, EndlessReturnsToFFFFEndTheFrameAsACrash) {
  // RTS at $0000 with a stack full of $FF returns to $FFFF, then to $0000 again, taking no cycles.
  PelinorTest::CartridgeBuilder cart;
  cart.prg = {0xA9, 0x60, 0x85, 0x00, 0x4C, 0x00, 0x00};  // LDA #$60; STA $00; JMP $0000
  NES nes(quietOpts());
  nes.loadROMData(cart.build());
  nes.frame(false);
  EXPECT_TRUE(nes.isCrash);
}

TEST(NES, BatteryRamOnlyWithTheHeaderBit) {
  // INC $6000, then loop forever.
  PelinorTest::CartridgeBuilder cart;
  cart.prg = {0xEE, 0x00, 0x60, 0x4C, 0x03, 0x80};
  NES empty(quietOpts());
  EXPECT_FALSE(empty.hasBatteryRam());
  EXPECT_TRUE(empty.getBatteryRam().empty());

  NES plain(quietOpts());
  plain.loadROMData(cart.build());
  EXPECT_FALSE(plain.hasBatteryRam());
  EXPECT_TRUE(plain.getBatteryRam().empty());
  EXPECT_FALSE(plain.setBatteryRam(KIROCore::Bytes(NES::BATTERY_RAM_SIZE, 1)));

  cart.flags6 = 0x02;
  NES nes(quietOpts());
  nes.loadROMData(cart.build());
  ASSERT_TRUE(nes.hasBatteryRam());
  EXPECT_FALSE(nes.setBatteryRam(KIROCore::Bytes(100, 1)));  // wrong size: nothing changes
  EXPECT_EQ(nes.getBatteryRam(), KIROCore::Bytes(NES::BATTERY_RAM_SIZE, 0));
  KIROCore::Bytes saved(NES::BATTERY_RAM_SIZE, 0);
  saved[0] = 41;
  saved[NES::BATTERY_RAM_SIZE - 1] = 0xA5;
  ASSERT_TRUE(nes.setBatteryRam(saved));
  nes.frame(false);
  const KIROCore::Bytes after = nes.getBatteryRam();
  ASSERT_EQ(after.size(), static_cast<size_t>(NES::BATTERY_RAM_SIZE));
  EXPECT_EQ(after[0], 42);  // the game read what was laid over and counted on
  EXPECT_EQ(after[NES::BATTERY_RAM_SIZE - 1], 0xA5);
}

// Our battery test cartridge counts its starts in the RAM it is given back.
TEST(NES, BatteryCartridgeCountsItsStarts) {
  const std::string path = std::string(PELINOR_ASM_DIR) + "/battery_count.nes";
  auto data = KIROCore::SaveUtils::LoadFile(path);
  if (!data) GTEST_SKIP() << "test program not built at " << path;
  KIROCore::Bytes ram;
  for (int start = 1; start <= 3; start++) {
    NES nes(quietOpts());
    nes.loadROMData(*data);
    ASSERT_TRUE(nes.hasBatteryRam());
    if (!ram.empty()) {
      ASSERT_TRUE(nes.setBatteryRam(ram));
    }
    for (int f = 0; f < 5; f++) nes.frame(false);
    ram = nes.getBatteryRam();
    EXPECT_EQ(std::string(ram.begin() + 0x1F00, ram.begin() + 0x1F04), "CNT!");
    EXPECT_EQ(ram[0x1F04], start);
  }
}
