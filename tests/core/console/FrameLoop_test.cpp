// The frame loop takes runs of dots at once, and the passes of wait loops at once; it must
// deliver exactly the frames, sound and snapshots of the dot-by-dot loop that runs every
// instruction, and its processor trace must be that loop's with the skipped instructions
// left out, each at the same cycle. These tests keep that loop as the reference.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "CartridgeBuilder.h"
#include "NeedsFixture.h"
#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/DebugPort.h"
#include "core/console/NES.h"
#include "core/video/PPU.h"
#include "game/GameFolderFiles.h"

using NesCore::NES;
using NesCore::PPU;

namespace {

// One dot at a time, as the console was first written.
void referenceFrame(NES& nes) {
  PPU& p = *nes.ppu;
  NesCore::CPU& c = *nes.cpu;
  p.startFrame();
  do {
    int budget;
    if (c.cyclesToHalt == 0) {
      const int cycles = c.emulate();
      nes.papu->clockFrameCounter(cycles);
      c.totalCycles += static_cast<unsigned>(cycles);
      budget = 3 * cycles;
    } else if (c.cyclesToHalt > 8) {
      nes.papu->clockFrameCounter(8);
      c.cyclesToHalt -= 8;
      c.totalCycles += 8;
      budget = 24;
    } else {
      nes.papu->clockFrameCounter(c.cyclesToHalt);
      c.totalCycles += static_cast<unsigned>(c.cyclesToHalt);
      budget = 3 * c.cyclesToHalt;
      c.cyclesToHalt = 0;
    }
    for (; budget > 0; budget--) {
      if (p.curX == p.spr0HitX && p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY)
        p.setStatusFlag(PPU::STATUS_SPRITE0HIT, true);
      if (p.requestEndFrame) {
        p.nmiCounter--;
        if (p.nmiCounter == 0) {
          p.requestEndFrame = false;
          p.startVBlank(false);
          p.curX += budget;  // the rest of the instruction's dots go to the next frame
          return;
        }
      }
      p.curX++;
      if (p.curX == 341) {
        p.curX = 0;
        p.endScanline();
      }
    }
  } while (!nes.isCrash);
}

struct Recorder {
  std::vector<uint64_t> frames;
  uint64_t audio = 1469598103934665603ull;
  long pairs = 0;
  GameCore::OPTS opts() {
    GameCore::OPTS o;
    o.onFrame = [this](const uint32_t* f) {
      uint64_t h = 1469598103934665603ull;
      for (int i = 0; i < 256 * 240; i++) h = (h ^ f[i]) * 1099511628211ull;
      frames.push_back(h);
    };
    // The samples' bit patterns are hashed: exact, and defined for negative values.
    o.onAudioSample = [this](double l, double r) {
      for (const double v : {l, r}) {
        uint64_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        audio = (audio ^ bits) * 1099511628211ull;
      }
      pairs++;
    };
    return o;
  }
};

// FNV-1a of a snapshot.
uint64_t hashOf(const KIROCore::Bytes& aBytes) {
  uint64_t h = 1469598103934665603ull;
  for (const auto b : aBytes) h = (h ^ static_cast<uint8_t>(b)) * 1099511628211ull;
  return h;
}

// The trace of a console, one entry per instruction run: its registers and cycle count.
struct Trace {
  using Entry = std::array<uint64_t, 7>;
  std::vector<Entry> entries;
  NesCore::DebugPort port;
  explicit Trace(NES& aNes) : port(aNes) {
    port.SetTraceHook([this](const NesCore::DebugPort::Registers& r) {
      entries.push_back({static_cast<uint64_t>(r.pc), static_cast<uint64_t>(r.a), static_cast<uint64_t>(r.x),
                         static_cast<uint64_t>(r.y), static_cast<uint64_t>(r.status), static_cast<uint64_t>(r.sp),
                         r.cycles});
    });
  }
};

// Whether every entry of aPart is one of aWhole, in order (the rest were skipped).
bool isSubsequence(const std::vector<Trace::Entry>& aPart, const std::vector<Trace::Entry>& aWhole) {
  size_t j = 0;
  for (const Trace::Entry& e : aPart) {
    while (j < aWhole.size() && aWhole[j] != e) j++;
    if (j == aWhole.size()) return false;
    j++;
  }
  return true;
}

// What running a console both ways for some frames showed.
struct Comparison {
  long skipped = 0;  // instructions the reference ran that the frame loop took at once
  long run = 0;      // instructions the reference ran
};

// Runs a cartridge with the frame loop and with the reference loop side by side, both traced:
// the frames, the sound, every aSnapshotEvery-th frame's snapshot and the traces must agree.
Comparison compareLoops(const std::function<void(NES&)>& aLoad, int aFrames, int aSnapshotEvery,
                        const std::string& aWhat) {
  Comparison result;
  // The frame loop traced, the reference traced, and the frame loop without a trace hook,
  // which runs plain instructions in a row.
  Recorder fast, slow, plain;
  NES a(fast.opts()), b(slow.opts()), u(plain.opts());
  aLoad(a);
  aLoad(b);
  aLoad(u);
  Trace ta(a), tb(b);
  for (int i = 0; i < aFrames && !a.isCrash && !b.isCrash; i++) {
    a.frame(false);
    referenceFrame(b);
    u.frame(false);
    EXPECT_TRUE(isSubsequence(ta.entries, tb.entries)) << aWhat << " frame " << i;
    result.skipped += static_cast<long>(tb.entries.size() - ta.entries.size());
    result.run += static_cast<long>(tb.entries.size());
    ta.entries.clear();
    tb.entries.clear();
    if (aSnapshotEvery > 0 && i % aSnapshotEvery == 0) {
      EXPECT_EQ(hashOf(a.ToBytes()), hashOf(b.ToBytes())) << aWhat << " snapshot after frame " << i;
    }
    EXPECT_EQ(hashOf(u.ToBytes()), hashOf(b.ToBytes())) << aWhat << " untraced, snapshot after frame " << i;
  }
  EXPECT_EQ(a.isCrash, b.isCrash) << aWhat;
  EXPECT_EQ(fast.frames, slow.frames) << aWhat;
  EXPECT_EQ(fast.pairs, slow.pairs) << aWhat;
  EXPECT_EQ(fast.audio, slow.audio) << aWhat;
  EXPECT_EQ(a.cpu->totalCycles, b.cpu->totalCycles) << aWhat;
  EXPECT_EQ(u.isCrash, b.isCrash) << aWhat << " untraced";
  EXPECT_EQ(plain.frames, slow.frames) << aWhat << " untraced";
  EXPECT_EQ(plain.pairs, slow.pairs) << aWhat << " untraced";
  EXPECT_EQ(plain.audio, slow.audio) << aWhat << " untraced";
  EXPECT_EQ(u.cpu->totalCycles, b.cpu->totalCycles) << aWhat << " untraced";
  return result;
}

}  // namespace

TEST(FrameLoop, RunsOfDotsMatchTheDotByDotLoop) {
  const std::string roms = PELINOR_TEST_ROMS;
  const std::string asmDir = PELINOR_ASM_DIR;
  const std::vector<std::string> carts = {
      roms + "/ppu/spritecans.nes",
      roms + "/ppu/scroll.nes",
      roms + "/ppu/sprite_hit_tests/01.basics.nes",
      roms + "/ppu/sprite_hit_tests/09.timing_basics.nes",
      roms + "/ppu/sprite_hit_tests/11.edge_timing.nes",
      roms + "/mappers/mmc3_test_2/4-scanline_timing.nes",
      roms + "/apu/apu_test/4-jitter.nes",
      asmDir + "/mmc3_scroll.nes",
  };
  int compared = 0;
  for (const std::string& path : carts) {
    if (!std::filesystem::exists(path)) {
      if (PelinorTest::InCi()) ADD_FAILURE() << "test cartridge not found: " << path;
      continue;
    }
    const std::filesystem::path p(path);
    const auto games = std::make_shared<GameCore::GameFolderFiles>(p.parent_path().string());
    Recorder fast, slow;
    NES a(fast.opts(), games), b(slow.opts(), games);
    a.loadROM(p.filename().string());
    b.loadROM(p.filename().string());
    for (int i = 0; i < 240 && !a.isCrash && !b.isCrash; i++) {
      a.frame(false);
      referenceFrame(b);
      // The machine between two frames, as a snapshot would take it.
      if (i % 40 == 39) {
        EXPECT_EQ(hashOf(a.ToBytes()), hashOf(b.ToBytes())) << path << " snapshot after frame " << i;
      }
    }
    EXPECT_EQ(a.isCrash, b.isCrash) << path;
    ASSERT_EQ(fast.frames.size(), slow.frames.size()) << path;
    for (size_t i = 0; i < fast.frames.size(); i++) ASSERT_EQ(fast.frames[i], slow.frames[i]) << path << " frame " << i;
    EXPECT_EQ(fast.pairs, slow.pairs) << path;
    EXPECT_EQ(fast.audio, slow.audio) << path;
    EXPECT_EQ(a.cpu->totalCycles, b.cpu->totalCycles) << path;
    compared++;
  }
  PELINOR_NEEDS(compared > 0, "no test cartridges found at " << roms << " or " << asmDir);
}

// The wait loops of the benchmark cartridges and of test cartridges (which wait on the status
// register, for vertical blank and the sprite-0 hit, too): skipped, and traced as the
// reference loop traces them but for the skipped instructions, each at the same cycle.
TEST(FrameLoop, SkippedWaitLoopsLeaveTheTraceAndSnapshotsAsTheyWere) {
  const std::string roms = PELINOR_TEST_ROMS;
  const std::string asmDir = PELINOR_ASM_DIR;
  struct Cart {
    std::string path;
    bool mostlyWaiting;  // the benchmark cartridges: most of what they run is waiting
  };
  const std::vector<Cart> carts = {
      {roms + "/ppu/spritecans.nes", true},
      {roms + "/ppu/scroll.nes", false},
      {roms + "/ppu/sprite_hit_tests/09.timing_basics.nes", false},
      {asmDir + "/mmc3_scroll.nes", true},
  };
  int compared = 0;
  for (const auto& [path, mostlyWaiting] : carts) {
    if (!std::filesystem::exists(path)) {
      if (PelinorTest::InCi()) ADD_FAILURE() << "test cartridge not found: " << path;
      continue;
    }
    const std::filesystem::path p(path);
    const auto games = std::make_shared<GameCore::GameFolderFiles>(p.parent_path().string());
    const Comparison c = compareLoops(
        [&](NES& n) {
          n.gameFiles = games;
          n.loadROM(p.filename().string());
        },
        90, 15, path);
    EXPECT_GT(c.skipped, mostlyWaiting ? c.run / 2 : 0) << path;
    compared++;
  }
  PELINOR_NEEDS(compared > 0, "no test cartridges found at " << roms << " or " << asmDir);
}

namespace {

// A cartridge whose reset code turns on the vertical-blank interrupt (its handler counts
// frames in $10) and then runs aLoop from $800A; aExtra goes at $8200, the interrupt
// handler for aIrq (a count in $12 after reading $4015) at $8180.
KIROCore::Bytes waitCartridge(const std::vector<uint8_t>& aLoop, const std::vector<uint8_t>& aExtra = {}) {
  PelinorTest::CartridgeBuilder b;
  b.prg.assign(16384, 0xEA);
  const std::vector<uint8_t> reset = {0x78, 0xD8, 0xA2, 0xFF, 0x9A, 0xA9, 0x80, 0x8D, 0x00, 0x20};
  std::copy(reset.begin(), reset.end(), b.prg.begin());
  std::copy(aLoop.begin(), aLoop.end(), b.prg.begin() + 0x0A);
  const std::vector<uint8_t> nmi = {0xE6, 0x10, 0x40};                    // INC $10, RTI
  const std::vector<uint8_t> irq = {0xAD, 0x15, 0x40, 0xE6, 0x12, 0x40};  // LDA $4015, INC $12, RTI
  std::copy(nmi.begin(), nmi.end(), b.prg.begin() + 0x100);
  std::copy(irq.begin(), irq.end(), b.prg.begin() + 0x180);
  std::copy(aExtra.begin(), aExtra.end(), b.prg.begin() + 0x200);
  b.nmiVector = 0x8100;
  b.irqVector = 0x8180;
  return b.build();
}

}  // namespace

// Loops that only read memory and branch are skipped; loops that write, change a register
// on every pass or read a register with effects (the sound unit's status, the mapper's
// space) run as they are. Either way everything comes out as with the reference loop.
TEST(FrameLoop, WaitLoopsSkippedOnlyWhenTheirPassesAreAlike) {
  struct Case {
    const char* what;
    std::vector<uint8_t> loop;
    std::vector<uint8_t> extra;
    bool skipped;
  };
  const std::vector<Case> cases = {
      {"JMP *", {0x4C, 0x0A, 0x80}, {}, true},
      {"frame counter: LDA $10 / CMP $11 / BEQ, then STA $11",
       {0xA5, 0x10, 0xC5, 0x11, 0xF0, 0xFA, 0x85, 0x11, 0x4C, 0x0A, 0x80},
       {},
       true},
      {"vertical blank: BIT $2002 / BPL", {0x2C, 0x02, 0x20, 0x10, 0xFB, 0x4C, 0x0A, 0x80}, {}, true},
      {"JMP * in RAM at $0300",
       {0xA9, 0x4C, 0x8D, 0x00, 0x03, 0xA9, 0x00, 0x8D, 0x01, 0x03, 0xA9, 0x03, 0x8D, 0x02, 0x03, 0x4C, 0x00, 0x03},
       {},
       true},
      {"frame interrupts taken while waiting: $4017 = 0, CLI, JMP *",
       {0xA9, 0x00, 0x8D, 0x17, 0x40, 0x58, 0x4C, 0x10, 0x80},
       {},
       true},
      {"a store in the loop: STA $20 / JMP", {0x85, 0x20, 0x4C, 0x0A, 0x80}, {}, false},
      {"a count: LDX #0 / DEX / BNE / JMP", {0xA2, 0x00, 0xCA, 0xD0, 0xFD, 0x4C, 0x0A, 0x80}, {}, false},
      {"the sound unit's status: LDA $4015 / JMP", {0xAD, 0x15, 0x40, 0x4C, 0x0A, 0x80}, {}, false},
      {"the mapper's space: LDA $5000 / JMP", {0xAD, 0x00, 0x50, 0x4C, 0x0A, 0x80}, {}, false},
      // A count that notes the frame counter's interrupts in $0300-$03FF (the count in $12 at
      // each pass), so that the pass at which an interrupt is taken shows in the snapshot,
      // while the sample channel plays in a loop from $C000 at its fastest rate: its reads
      // halt the processor in the middle of runs of plain instructions.
      {"sample reads halting a count: DMC on, CLI, INX / LDA $12 / STA $0300,X / JMP",
       {0xA9, 0x4F, 0x8D, 0x10, 0x40, 0xA9, 0x00, 0x8D, 0x12, 0x40, 0xA9, 0xFF, 0x8D, 0x13, 0x40, 0xA9, 0x10,
        0x8D, 0x15, 0x40, 0xA9, 0x00, 0x8D, 0x17, 0x40, 0x58, 0xE8, 0xA5, 0x12, 0x9D, 0x00, 0x03, 0x4C, 0x24, 0x80},
       {},
       false},
  };
  for (const Case& k : cases) {
    const KIROCore::Bytes cart = waitCartridge(k.loop, k.extra);
    const Comparison c = compareLoops([&](NES& n) { n.loadROMData(cart); }, 40, 10, k.what);
    if (k.skipped)
      EXPECT_GT(c.skipped, c.run / 2) << k.what;
    else
      EXPECT_EQ(c.skipped, 0) << k.what;
  }
}
