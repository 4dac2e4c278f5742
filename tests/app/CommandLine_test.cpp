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
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // program reads it. Binary mode keeps the bytes as given.
  std::ofstream(p, std::ios::binary) << content;
  return p;
}

}  // namespace

TEST(CommandLine, UsageAndLoadErrors) {
  const PelinorTest::TestFolder folder("command-line");
  const std::string junk = writeFile(folder, "junk.nes", "this is no cartridge at all");
  // The explicit length 8 keeps the zero byte at the end of the literal. In the iNES header, the
  // high half of 0x90 gives mapper 9, and the file holds the full 16 KB program bank and 8 KB
  // character bank it declares, so the mapper is what gets it refused.
  const std::string mapper9 = writeFile(folder, "mmc2.nes", std::string("NES\x1a\x01\x01\x90\x00", 8) +
                                                                std::string(8 + 16384 + 8192, '\0'));
  // Declares two program banks and one character bank but carries only 16384 bytes after the
  // 16-byte header, less than the 40960 it promises.
  const std::string truncated = writeFile(folder, "short.nes", std::string("NES\x1a\x02\x01\x00\x00", 8) +
                                                                   std::string(8 + 16384, '\0'));
  struct Case {
    std::string args;
    int code;
    std::string says;
  };
  // Mistakes in the arguments expect 64, files that cannot be loaded expect 1, and help expects 0.
  // The a.nes named in the option cases is not created here, so those cases rely on the options
  // being checked before the cartridge is read.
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
      {"run " + truncated, 1, "Not a valid NES ROM. Its header declares 2 program banks of 16 KB and 1 character bank"},
  };
  for (const Case& c : cases) {
    const Outcome o = run(c.args);
    EXPECT_EQ(o.code, c.code) << c.args << "\n" << o.out;
    // Looks for a fragment anywhere in the output, so wording around it may change without
    // breaking the case.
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
  // 150 frames saved here plus 100 after loading make the 250 of the uninterrupted run, so both
  // pictures should show the same frame. Changing one count means changing the others to keep that
  // sum.
  ASSERT_EQ(run("run " + rom + " --frames 150 --save " + snap).code, 0);
  ASSERT_EQ(run("run " + rom + " --frames 100 --load " + snap + " --png " + resumed).code, 0);
  ASSERT_EQ(run("run " + rom + " --frames 250 --png " + whole).code, 0);
  auto read = [](const std::string& p) {
    std::ifstream f(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  };
  // Two unreadable files would both read as empty strings and compare equal, so this check has to
  // accompany the comparison.
  EXPECT_FALSE(read(whole).empty());
  EXPECT_EQ(read(whole), read(resumed));
  // A damaged snapshot is refused with a message.
  const std::string bad = writeFile(folder, "bad.save", "not a snapshot");
  const Outcome o = run("run " + rom + " --load " + bad);
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.out.find("cannot load the snapshot"), std::string::npos) << o.out;
}

// The trace of Kevin Horton's processor test, started at $C000, matches its reference log
// line for line, the cycle count included (bits 4 and 5 of the status byte are no flags).
TEST(CommandLine, TraceOfNestestMatchesTheReferenceLog) {
  const std::string dir = std::string(PELINOR_TEST_ROMS) + "/cpu/";
  PELINOR_NEEDS(std::filesystem::exists(dir + "nestest.nes"), "test cartridges not found at " << dir);
  const PelinorTest::TestFolder folder("command-line");
  const std::string trace = folder.file("nestest.trace");
  // The test ends by returning to address 0, where no program is: the console stops there.
  run("run " + dir + "nestest.nes --start-pc C000 --frames 1 --trace " + trace);
  std::ifstream got(trace), want(dir + "nestest.log");
  std::string g, w;
  int lines = 0;
  // The reference log drives the loop, so a trace that is too short fails at the first line it
  // lacks.
  while (std::getline(want, w)) {
    ASSERT_TRUE(std::getline(got, g)) << "trace ends before line " << lines + 1;
    lines++;
    unsigned pc1, a1, x1, y1, p1, s1, pc2, a2, x2, y2, p2, s2;
    unsigned long c1, c2;
    // All seven fields must parse. A space in the format matches any run of blanks, so column
    // spacing is free, but the order of the registers is not.
    ASSERT_EQ(std::sscanf(g.c_str(), "%4x  A:%2x X:%2x Y:%2x P:%2x SP:%2x CYC:%lu", &pc1, &a1, &x1, &y1, &p1, &s1, &c1), 7)
        << g;
    // The reference line has more text between the address and the registers, so both groups are
    // found by their labels instead of by a fixed column.
    const auto regs = w.find(" A:");
    const auto cyc = w.find("CYC:");
    ASSERT_TRUE(regs != std::string::npos && cyc != std::string::npos) << w;
    ASSERT_EQ(std::sscanf(w.c_str(), "%4x", &pc2), 1);
    ASSERT_EQ(std::sscanf(w.c_str() + regs, " A:%2x X:%2x Y:%2x P:%2x SP:%2x", &a2, &x2, &y2, &p2, &s2), 5);
    ASSERT_EQ(std::sscanf(w.c_str() + cyc, "CYC:%lu", &c2), 1);
    // 0xCF clears bits 4 and 5 on both sides: 0x24 and 0x34 both become 0x04 and count as equal,
    // while a difference in another bit still fails.
    ASSERT_TRUE(pc1 == pc2 && a1 == a2 && x1 == x2 && y1 == y2 && (p1 & 0xCF) == (p2 & 0xCF) && s1 == s2 && c1 == c2)
        << "line " << lines << "\n  expected: " << w << "\n  got:      " << g;
  }
  // Guards against a missing or shortened reference log, with which the loop would end early and
  // pass.
  EXPECT_EQ(lines, 8991);
}
