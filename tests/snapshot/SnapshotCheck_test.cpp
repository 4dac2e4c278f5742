/*
 * Tests SnapshotCheck::Check from both sides: states reached by running games must pass, and
 * altered ones must be refused. The fixture runs own.nes for 12 frames and keeps that state as
 * bytes in snap. Its tests then write straight into a console, through the ref of each listed
 * field or array or into a member by hand, and see what Check or NES::FromBytes says. The ranges
 * come from SnapshotCheck's own tables, so a new entry there is covered without a change here.
 */
#include "core/console/SnapshotCheck.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/video/PPU.h"
#include "snapshot/SnapshotFixture.h"

using NesCore::NES;
using NesCore::SnapshotCheck;
using SnapTest::Machine;

namespace {

// Turns the exception Check throws into a false; aWhy is written only then, so on success it stays
// as it was.
bool passes(NES& aNes, std::string* aWhy = nullptr) {
  try {
    SnapshotCheck::Check(aNes);
    return true;
  } catch (const std::exception& e) {
    if (aWhy) *aWhy = e.what();
    return false;
  }
}

// Running games never leave the ranges (checked every few frames over a long run).
TEST(SnapshotCheck, RunningGamesStayInRange) {
  struct Cart {
    std::string folder, file;
  };
  const std::string roms = PELINOR_TEST_ROMS;
  const std::vector<Cart> carts = {{"", "own.nes"},
                                   {roms + "/ppu", "spritecans.nes"},
                                   {roms + "/ppu", "scroll.nes"},
                                   {roms + "/mappers", "mmc1_a12.nes"},
                                   {roms + "/mappers", "240pee-unrom.nes"},
                                   {roms + "/apu/apu_test", "7-dmc_basics.nes"},
                                   {roms + "/mappers/mmc3_test_2", "4-scanline_timing.nes"}};
  for (const Cart& c : carts) {
    // own.nes has no folder because TestGames serves it from memory. A missing file fails the test
    // only in CI; elsewhere that cartridge is skipped.
    if (!c.folder.empty() && !SnapTest::Exists(c.folder + "/" + c.file)) {
      if (PelinorTest::InCi()) ADD_FAILURE() << "test cartridge not found: " << c.folder << "/" << c.file;
      continue;
    }
    Machine m({c.folder});
    m.nes.loadROM(c.file);
    for (int i = 0; i < 40; i++) {
      m.Run(7);
      std::string why;
      ASSERT_TRUE(passes(m.nes, &why)) << c.file << " after " << 7 * (i + 1) << " frames: " << why;
    }
  }
}

class SnapshotCheckFields : public testing::Test {
 protected:
  void SetUp() override {
    m.nes.loadROM("own.nes");
    m.Run(12);
    // A fatal failure here keeps the test body from running, so no test starts from a state that
    // is already refused.
    ASSERT_TRUE(passes(m.nes));
    snap = m.nes.ToBytes();
  }
  Machine m;
  KIROCore::Bytes snap;
};

TEST_F(SnapshotCheckFields, EveryValueJustOutsideItsRangeIsRefused) {
  for (const SnapshotCheck::Field& f : SnapshotCheck::Fields()) {
    int& v = f.ref(m.nes);
    const int keep = v;
    // For a range of 0 to 7 this tries -1 and 8.
    for (const int bad : {f.lo - 1, f.hi + 1}) {
      v = bad;
      std::string why;
      EXPECT_FALSE(passes(m.nes, &why)) << f.name << " = " << bad;
      EXPECT_NE(why.find(f.name), std::string::npos) << why;
    }
    // Put back before the next field, or a later refusal could be owed to this one.
    v = keep;
  }
  for (const SnapshotCheck::ArrayField& f : SnapshotCheck::ArrayFields()) {
    const std::span<int> a = f.ref(m.nes);
    for (const size_t i : {size_t{0}, a.size() - 1}) {
      const int keep = a[i];
      for (const int bad : {f.lo - 1, f.hi + 1}) {
        a[i] = bad;
        EXPECT_FALSE(passes(m.nes)) << f.name << "[" << i << "] = " << bad;
      }
      a[i] = keep;
    }
  }
  EXPECT_TRUE(passes(m.nes));
}

// A console restored with any one value at either end of its range runs on and stays in range.
TEST_F(SnapshotCheckFields, EveryValueAtItsBoundsRuns) {
  Machine r;
  const auto tryValue = [&](const std::string& aName, const std::function<void(NES&)>& aSet) {
    // Restoring snap undoes the value tried before, so one field or array is changed at a time. An
    // ASSERT leaves only this lambda, and the loops go on.
    ASSERT_TRUE(r.nes.FromBytes(snap));
    aSet(r.nes);
    ASSERT_TRUE(passes(r.nes)) << aName;
    EXPECT_NO_THROW(r.Run(2)) << aName;
    std::string why;
    EXPECT_TRUE(passes(r.nes, &why)) << aName << ": " << why;
  };
  for (const SnapshotCheck::Field& f : SnapshotCheck::Fields())
    for (const int v : {f.lo, f.hi}) tryValue(std::string(f.name) + "=" + std::to_string(v), [&](NES& n) { f.ref(n) = v; });
  for (const SnapshotCheck::ArrayField& f : SnapshotCheck::ArrayFields())
    for (const int v : {f.lo, f.hi})
      tryValue(std::string(f.name) + "[*]=" + std::to_string(v), [&](NES& n) {
        for (int& x : f.ref(n)) x = v;
      });
}

// The checks that are not plain ranges, each refused end to end by NES::FromBytes.
TEST_F(SnapshotCheckFields, StructuralDamageIsRefusedByTheConsole) {
  struct Case {
    const char* name;
    std::function<void(NES&)> damage;
  };
  // Some values are one past the last legal one: 33 columns where a name table has 32, scanline
  // 262 of 0 to 261, dot 341 of 0 to 340, 256 in a byte.
  const std::vector<Case> cases = {
      {"opdata", [](NES& n) { n.cpu->opdata[0xEA] = 0x02000000; }},
      {"endOfFrameCountdown",
       [](NES& n) {
         n.ppu->requestEndFrame = true;
         n.ppu->nmiCounter = 0;
       }},
      {"mirrorTable", [](NES& n) { n.ppu->vramMirrorTable[0x2000] = 0x8000; }},
      {"tilePixel",
       [](NES& n) {
         n.ppu->ptTile[3]->isOriginal = false;  // a changed tile carries its pixels
         n.ppu->ptTile[3]->pix[5] = 4;
       }},

      {"nameTableWidth", [](NES& n) { n.ppu->nameTable[2].width = 33; }},
      {"scanline", [](NES& n) { n.ppu->scanline = 262; }},
      {"dot", [](NES& n) { n.ppu->curX = 341; }},
      {"noiseCount", [](NES& n) { n.papu->noise.accCount = 0; }},
      {"memoryCell", [](NES& n) { n.cpu->mem[0x8000] = 256; }},
  };
  Machine target;
  target.nes.loadROM("own.nes");
  target.Run(3);
  for (const Case& c : cases) {
    Machine src;
    ASSERT_TRUE(src.nes.FromBytes(snap));
    c.damage(src.nes);
    const KIROCore::Bytes bad = src.nes.ToBytes();
    // Empty bytes could be refused for a reason of their own, so the damaged state must really
    // have been written.
    ASSERT_FALSE(bad.empty()) << c.name;
    EXPECT_FALSE(target.nes.FromBytes(bad)) << c.name;
  }
  // The same console still takes a good snapshot after nine refusals.
  EXPECT_TRUE(target.nes.FromBytes(snap));
}

}  // namespace
