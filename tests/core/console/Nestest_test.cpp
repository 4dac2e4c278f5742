// Runs Kevin Horton's processor test from $C000 and compares the registers and the cycle
// count before every instruction with the whole reference trace: the official opcodes
// (lines 1-5003), then the undocumented ones.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "game/OPTS.h"

namespace NesCore {
namespace {

constexpr int kTraceLines = 8991;

// Lines where the processor may differ from the reference: none.
const std::vector<int> kKnownDifferences = {};

struct TraceState {
  int pc, a, x, y, p, sp;
  long cyc;
};

// Reads "C000  4C F5 C5  JMP $C5F5   A:00 X:00 Y:00 P:24 SP:FD PPU:  0, 21 CYC:7".
bool parseLine(const std::string& aLine, TraceState& aOut) {
  const auto a = aLine.find("A:");
  // Undocumented lines mark the mnemonic with '*', whose column may hold the 'A' of "A:".
  const auto regs = aLine.find(" A:");
  const auto cyc = aLine.find("CYC:");
  if (a == std::string::npos || regs == std::string::npos || cyc == std::string::npos || aLine.size() < 4)
    return false;
  return std::sscanf(aLine.c_str(), "%4x", &aOut.pc) == 1 &&
         std::sscanf(aLine.c_str() + regs + 1, "A:%2x X:%2x Y:%2x P:%2x SP:%2x", &aOut.a, &aOut.x, &aOut.y, &aOut.p,
                     &aOut.sp) == 5 &&
         std::sscanf(aLine.c_str() + cyc, "CYC:%ld", &aOut.cyc) == 1;
}

std::string describe(const TraceState& s) {
  char buf[80];
  std::snprintf(buf, sizeof buf, "%04X A:%02X X:%02X Y:%02X P:%02X SP:%02X CYC:%ld", s.pc, s.a, s.x, s.y, s.p, s.sp,
                s.cyc);
  return buf;
}

TEST(NestestTest, EveryLineMatchesTheReferenceTraceCycleForCycle) {
  const std::string dir = std::string(PELINOR_TEST_ROMS) + "/cpu/";
  std::ifstream romFile(dir + "nestest.nes", std::ios::binary);
  std::ifstream logFile(dir + "nestest.log");
  PELINOR_NEEDS(romFile && logFile, "test cartridges not found at " << dir);
  const KIROCore::Bytes rom((std::istreambuf_iterator<char>(romFile)), std::istreambuf_iterator<char>());

  GameCore::OPTS opts;
  opts.onFrame = [](const uint32_t*) {};
  NES nes(opts);
  nes.loadROMData(rom);
  CPU& cpu = *nes.cpu;

  // The "start at $C000" convention of the trace: SP=$FD, P=$24.
  cpu.REG_PC = 0xC000 - 1;
  cpu.REG_SP = 0x1FD;
  cpu.REG_ACC = cpu.REG_X = cpu.REG_Y = 0;
  cpu.F_CARRY = cpu.F_DECIMAL = cpu.F_OVERFLOW = cpu.F_SIGN = 0;
  cpu.F_ZERO = 1;
  cpu.F_INTERRUPT = 1;
  cpu.F_NOTUSED = 1;
  cpu.F_BRK = 0;
  cpu.irqRequested = false;

  // The reset sequence has taken 7 cycles before the first instruction.
  long cycles = 7;
  std::string line;
  std::string firstMismatch;
  std::vector<int> mismatchLines;
  for (int n = 1; n <= kTraceLines; n++) {
    ASSERT_TRUE(std::getline(logFile, line)) << "trace ends at line " << n;
    TraceState want{};
    ASSERT_TRUE(parseLine(line, want)) << "unreadable trace line " << n << ": " << line;
    const TraceState got{(cpu.REG_PC + 1) & 0xFFFF, cpu.REG_ACC, cpu.REG_X, cpu.REG_Y, cpu.getStatus(),
                         cpu.REG_SP & 0xFF, cycles};
    // Bits 4 and 5 of the status byte are not real flags.
    const bool same = got.pc == want.pc && got.a == want.a && got.x == want.x && got.y == want.y &&
                      (got.p & 0xCF) == (want.p & 0xCF) && got.sp == want.sp && got.cyc == want.cyc;
    if (!same) {
      const bool known = std::find(kKnownDifferences.begin(), kKnownDifferences.end(), n) != kKnownDifferences.end();
      if (!known && firstMismatch.empty())
        firstMismatch = "line " + std::to_string(n) + "\n  expected: " + line + "\n  got:      " + describe(got);
      mismatchLines.push_back(n);
      // Take the reference state over so that later differences show up too.
      cpu.REG_PC = want.pc - 1;
      cpu.REG_ACC = want.a;
      cpu.REG_X = want.x;
      cpu.REG_Y = want.y;
      cpu.REG_SP = 0x100 | want.sp;
      cpu.F_CARRY = want.p & 1;
      cpu.F_ZERO = (want.p & 2) ? 0 : 1;
      cpu.F_INTERRUPT = (want.p >> 2) & 1;
      cpu.F_DECIMAL = (want.p >> 3) & 1;
      cpu.F_OVERFLOW = (want.p >> 6) & 1;
      cpu.F_SIGN = (want.p >> 7) & 1;
      cycles = want.cyc;
    }
    ASSERT_FALSE(nes.isCrash) << "console stopped before trace line " << n;
    cycles += cpu.emulate();
  }
  EXPECT_FALSE(std::getline(logFile, line)) << "the trace has more lines than " << kTraceLines;
  std::string all;
  for (int n : mismatchLines) all += " " + std::to_string(n);
  EXPECT_TRUE(firstMismatch.empty()) << "first mismatch at trace " << firstMismatch << "\n"
                                     << mismatchLines.size() << " differing lines:" << all;
  EXPECT_EQ(mismatchLines, kKnownDifferences) << "differing lines:" << all;
}

}  // namespace
}  // namespace NesCore
