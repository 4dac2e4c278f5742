// The frame loop takes runs of dots at once; it must deliver exactly the frames and
// sound of the dot-by-dot loop it replaces. This test keeps that loop as the reference.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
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
      budget = 3 * cycles;
    } else if (c.cyclesToHalt > 8) {
      nes.papu->clockFrameCounter(8);
      c.cyclesToHalt -= 8;
      budget = 24;
    } else {
      nes.papu->clockFrameCounter(c.cyclesToHalt);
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
    }
    EXPECT_EQ(a.isCrash, b.isCrash) << path;
    ASSERT_EQ(fast.frames.size(), slow.frames.size()) << path;
    for (size_t i = 0; i < fast.frames.size(); i++) ASSERT_EQ(fast.frames[i], slow.frames[i]) << path << " frame " << i;
    EXPECT_EQ(fast.pairs, slow.pairs) << path;
    EXPECT_EQ(fast.audio, slow.audio) << path;
    compared++;
  }
  PELINOR_NEEDS(compared > 0, "no test cartridges found at " << roms << " or " << asmDir);
}
