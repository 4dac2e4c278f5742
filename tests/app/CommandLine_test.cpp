// Runs the built program and checks its exit codes and messages.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "ProgramRun.h"
#include "NeedsFixture.h"
#include "TestFolder.h"

namespace {

using PelinorTest::Outcome;

Outcome run(const std::string& args) { return PelinorTest::runPelinor(args); }

std::string writeFile(const PelinorTest::TestFolder& folder, const std::string& name, const std::string& content) {
  const std::string p = folder.file(name);
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

}  // namespace

TEST(CommandLine, UsageAndLoadErrors) {
  const PelinorTest::TestFolder folder("command-line");
  const std::string junk = writeFile(folder, "junk.nes", "this is no cartridge at all");
  const std::string mapper9 =
      writeFile(folder, "mmc2.nes", std::string("NES\x1a\x01\x01\x90\x00", 8) + std::string(8, '\0'));
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  const Case cases[] = {
      {"play --frobnicate", 64, "usage: pelinor [play]"},
      {"--window 12", 64, "--window needs WIDTHxHEIGHT"},
      {"play --script", 64, "--script needs a path"},
      {"--help", 0, "usage: pelinor run ROM"},
      {"run --help", 0, "--frames N"},
      {"frobnicate", 64, "unknown command"},
      {"run", 64, "no cartridge given"},
      {"run a.nes --frames", 64, "--frames needs a number"},
      {"run a.nes --frames -3", 64, "--frames needs a number"},
      {"run a.nes --start-pc XYZ", 64, "hexadecimal"},
      {"run a.nes --press 10:jump", 64, "unknown button 'jump'"},
      {"run a.nes --bogus", 64, "unknown option '--bogus'"},
      {"run /nonexistent/a.nes", 1, "cannot read"},
      {"run " + junk, 1, "Not a valid NES ROM."},
      {"run " + mapper9, 1, "This ROM uses a mapper not supported by Pelinor: Nintendo MMC2(9)"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.out;
    EXPECT_NE(o.out.find(c.says), std::string::npos) << c.args << "\n" << o.out;
  }
}

TEST(CommandLine, SnapshotResumesInALaterProcess) {
  const std::string rom = std::string(PELINOR_TEST_ROMS) + "/ppu/spritecans.nes";
  PELINOR_NEEDS(std::filesystem::exists(rom), "test cartridge not found: " << rom);
  const PelinorTest::TestFolder folder("command-line");
  const std::string snap = folder.file("resume.save");
  const std::string whole = folder.file("whole.png");
  const std::string resumed = folder.file("resumed.png");
  ASSERT_EQ(run("run " + rom + " --frames 150 --save " + snap).code, 0);
  ASSERT_EQ(run("run " + rom + " --frames 100 --load " + snap + " --png " + resumed).code, 0);
  ASSERT_EQ(run("run " + rom + " --frames 250 --png " + whole).code, 0);
  auto read = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  EXPECT_FALSE(read(whole).empty());
  EXPECT_EQ(read(whole), read(resumed));
  // A damaged snapshot is refused with a message.
  const std::string bad = writeFile(folder, "bad.save", "not a snapshot");
  const Outcome o = run("run " + rom + " --load " + bad);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("cannot load the snapshot"), std::string::npos) << o.out;
}
