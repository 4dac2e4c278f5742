// The public test cartridges that pass today stay passing: each is run headless until it
// reports through the $6000 protocol, and must report code 0. Those that report on screen
// must show their "passed" text.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "app/HeadlessRunner.h"
#include "app/MemoryOutput.h"
#include "app/RunOptions.h"
#include "core/console/NES.h"

namespace {

// path is relative to PELINOR_TEST_ROMS. The cartridge that joins the instruction tests gets 3000
// frames, about 50 seconds at 60 a second; the single tests get 600.
struct Cartridge {
  const char* path;
  long frames;
};

class PassingCartridge : public ::testing::TestWithParam<Cartridge> {};

TEST_P(PassingCartridge, ReportsPassed) {
  const std::string path = std::string(PELINOR_TEST_ROMS) + "/" + GetParam().path;
  // Checked before the run, so a cartridge that is not there is told apart from one that fails.
  PELINOR_NEEDS(std::filesystem::exists(path), "test cartridge not found: " << path);
  Pelinor::RunOptions o;
  o.rom = path;
  o.frames = GetParam().frames;
  o.result = true;
  // One stream takes output and errors, so the failure message shows both.
  PelinorTest::MemoryOutput out;
  const int code = Pelinor::HeadlessRunner::Run(o, out.file(), out.file());
  EXPECT_EQ(code, 0) << out.text();
}

INSTANTIATE_TEST_SUITE_P(
    TestRoms, PassingCartridge,
    ::testing::Values(Cartridge{"cpu/instr_test-v5-official_only.nes", 3000},
                      Cartridge{"cpu/instr_test-v5/01-basics.nes", 600},
                      Cartridge{"cpu/instr_test-v5/02-implied.nes", 600},
                      Cartridge{"cpu/instr_test-v5/10-branches.nes", 600},
                      Cartridge{"cpu/instr_test-v5/11-stack.nes", 600},
                      Cartridge{"cpu/instr_test-v5/12-jmp_jsr.nes", 600},
                      Cartridge{"cpu/instr_test-v5/13-rts.nes", 600},
                      Cartridge{"cpu/instr_test-v5/14-rti.nes", 600},
                      Cartridge{"cpu/instr_test-v5/15-brk.nes", 600},
                      Cartridge{"cpu/instr_test-v5/16-special.nes", 600},
                      Cartridge{"apu/apu_test/1-len_ctr.nes", 600},
                      Cartridge{"apu/apu_test/2-len_table.nes", 600},
                      Cartridge{"apu/apu_test/3-irq_flag.nes", 600},
                      Cartridge{"apu/apu_test/8-dmc_rates.nes", 600},
                      Cartridge{"mappers/mmc3_test_2/1-clocking.nes", 600},
                      Cartridge{"mappers/mmc3_test_2/2-details.nes", 600},
                      Cartridge{"mappers/mmc3_test_2/3-A12_clocking.nes", 600},
                      Cartridge{"mappers/mmc3_test_2/5-MMC3.nes", 600}),
    [](const auto& info) {
      // gtest allows only letters, digits and underscores in these names:
      // "cpu/instr_test-v5/01-basics.nes" becomes "01_basics". The folder is dropped, so file
      // names must differ within the list.
      std::string name = std::filesystem::path(info.param.path).stem().string();
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

// The cartridges that report on screen: after some frames, the text at (x, y) must be the
// given white-on-black glyph rows (bit 7 of the first byte leftmost; 8 rows).
struct ScreenCase {
  // x and y are pixels of the 256 by 240 frame and give the top left corner of the text. A row is
  // packed into 64 bits, so width can be 64 at most, eight glyphs of 8 pixels.
  const char* path;
  int frames;
  int x, y, width;
  std::vector<uint64_t> rows;
};

// "PASSED" of the sprite-hit tests and "$01" (passed) of the older picture-unit tests.
const std::vector<uint64_t> kPassed = {0xfc387878fef8, 0xc66cccccc0cc, 0xc6c6c0c0c0c6, 0xc6c67c7cfcc6,
                                       0xfcfe0606c0c6, 0xc0c6c6c6c0cc, 0xc0c67c7cfef8, 0x0};
// Each number is one pixel row across three glyphs of 8 pixels: 0x103818 is 0x10 for "$", 0x38 for
// "0" and 0x18 for "1". This makes the width 24, while the six letters of kPassed need 48.
const std::vector<uint64_t> kDollar01 = {0x103818, 0x7c4c38, 0xd0ce18, 0x7cc618, 0x16e618, 0xfc6418, 0x10387e, 0x0};

class PassingOnScreen : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(PassingOnScreen, ShowsPassed) {
  const ScreenCase& c = GetParam();
  const std::string path = std::string(PELINOR_TEST_ROMS) + "/" + c.path;
  std::ifstream in(path, std::ios::binary);
  PELINOR_NEEDS(in.good(), "test cartridge not found: " << path);
  const KIROCore::Bytes rom((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Declared before the console, so it outlives the callback that fills it. It starts as zeros,
  // which neither expected text matches, so a run that delivers no frame fails.
  std::vector<uint32_t> last(256 * 240);
  GameCore::OPTS o;
  // Each frame overwrites the last, so after the loop only the newest picture is compared.
  o.onFrame = [&last](const uint32_t* f) { last.assign(f, f + 256 * 240); };
  NesCore::NES nes(o);
  nes.loadROMData(rom);
  // A crash ends the loop early and is reported by the next check, not as wrong glyphs.
  for (int i = 0; i < c.frames && !nes.isCrash; i++) nes.frame(false);
  ASSERT_FALSE(nes.isCrash);
  for (int r = 0; r < 8; r++) {
    uint64_t row = 0;
    for (int x = 0; x < c.width; x++) {
      // For x 16 and y 48 the first pixel read is 48 * 256 + 16 = 12304.
      const uint32_t v = last[(c.y + r) * 256 + c.x + x];
      // Shifting left puts the first pixel in the highest used bit: bit 47 for a width of 48.
      row = (row << 1) | (((v >> 8) & 0xFF) > 128 ? 1 : 0);  // red above half: the white text
    }
    // rows must hold all 8 entries, the blank last row (0x0) included, since each is indexed here.
    EXPECT_EQ(row, c.rows[r]) << "glyph row " << r;
  }
}

INSTANTIATE_TEST_SUITE_P(
    TestRoms, PassingOnScreen,
    ::testing::Values(ScreenCase{"ppu/sprite_hit_tests/01.basics.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/02.alignment.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/03.corners.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/04.flip.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/05.left_clip.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/06.right_edge.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/07.screen_bottom.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/08.double_height.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/10.timing_order.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/sprite_hit_tests/11.edge_timing.nes", 900, 16, 48, 48, kPassed},
                      ScreenCase{"ppu/blargg_ppu_tests/palette_ram.nes", 900, 16, 40, 24, kDollar01},
                      ScreenCase{"ppu/blargg_ppu_tests/sprite_ram.nes", 900, 16, 40, 24, kDollar01},
                      ScreenCase{"ppu/blargg_ppu_tests/vram_access.nes", 900, 16, 40, 24, kDollar01}),
    [](const auto& info) {
      // Dots are replaced too: "01.basics.nes" loses its extension and becomes "01_basics".
      std::string name = std::filesystem::path(info.param.path).stem().string();
      for (char& ch : name)
        if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
      return name;
    });

}  // namespace
