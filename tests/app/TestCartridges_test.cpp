// The public test cartridges that pass today stay passing: each is run headless until it
// reports through the $6000 protocol, and must report code 0.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "NeedsFixture.h"
#include "app/HeadlessRunner.h"
#include "app/MemoryOutput.h"
#include "app/RunOptions.h"

namespace {

struct Cartridge {
  const char* path;
  long frames;
};

class PassingCartridge : public ::testing::TestWithParam<Cartridge> {};

TEST_P(PassingCartridge, ReportsPassed) {
  const std::string path = std::string(PELINOR_TEST_ROMS) + "/" + GetParam().path;
  PELINOR_NEEDS(std::filesystem::exists(path), "test cartridge not found: " << path);
  Pelinor::RunOptions o;
  o.rom = path;
  o.frames = GetParam().frames;
  o.result = true;
  PelinorTest::MemoryOutput out;
  const int code = Pelinor::HeadlessRunner::Run(o, out.file(), out.file());
  EXPECT_EQ(code, 0) << out.text();
}

INSTANTIATE_TEST_SUITE_P(
    TestRoms, PassingCartridge,
    ::testing::Values(Cartridge{"cpu/instr_test-v5-official_only.nes", 3000},
                      Cartridge{"cpu/instr_test-v5/01-basics.nes", 600},
                      Cartridge{"cpu/instr_test-v5/10-branches.nes", 600},
                      Cartridge{"cpu/instr_test-v5/11-stack.nes", 600},
                      Cartridge{"cpu/instr_test-v5/12-jmp_jsr.nes", 600},
                      Cartridge{"cpu/instr_test-v5/13-rts.nes", 600},
                      Cartridge{"cpu/instr_test-v5/14-rti.nes", 600},
                      Cartridge{"cpu/instr_test-v5/15-brk.nes", 600},
                      Cartridge{"cpu/instr_test-v5/16-special.nes", 600},
                      Cartridge{"apu/apu_test/2-len_table.nes", 600},
                      Cartridge{"apu/apu_test/8-dmc_rates.nes", 600}),
    [](const auto& info) {
      std::string name = std::filesystem::path(info.param.path).stem().string();
      for (char& c : name)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return name;
    });

}  // namespace
