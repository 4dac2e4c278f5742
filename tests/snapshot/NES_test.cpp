#include "core/console/NES.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "core/audio/PAPU.h"
#include "core/console/CONTROLLER.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/video/PPU.h"
#include "core/video/TILE.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/BinaryWriter.h"
#include "snapshot/StreamUtils.h"
#include "snapshot/SnapshotFixture.h"

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::Bytes;
using KIROCore::StreamUtils;
using SnapTest::Deflate;
using SnapTest::FrameRecord;
using SnapTest::Inflate;
using SnapTest::Machine;

namespace {

// The container's parts, as read back from a snapshot.
struct Parts {
  std::string name;
  Bytes mmap, cpu, papu, ppu;
  size_t rest = 0;
};

Parts split(const Bytes& aRaw) {
  BinaryReader r(aRaw);
  Parts p;
  p.name = StreamUtils::ReadString(r);
  p.mmap = StreamUtils::ReadByteArray(r);
  p.cpu = StreamUtils::ReadByteArray(r);
  p.papu = StreamUtils::ReadByteArray(r);
  p.ppu = StreamUtils::ReadByteArray(r);
  p.rest = r.Remaining();
  return p;
}

Bytes join(const std::string& aName, const Bytes& aMmap, const Bytes& aCpu, const Bytes& aPapu, const Bytes& aPpu) {
  BinaryWriter w;
  StreamUtils::Write(w, aName);
  for (const Bytes* b : {&aMmap, &aCpu, &aPapu, &aPpu}) StreamUtils::Write(w, *b);
  return w.Take();
}

void putInt(Bytes& aData, size_t aAt, int32_t aValue) {
  for (int i = 0; i < 4; i++) aData[aAt + i] = static_cast<uint8_t>(static_cast<uint32_t>(aValue) >> (8 * i));
}

TEST(NESSnapshot, NoGameNoSnapshot) {
  Machine m;
  EXPECT_TRUE(m.nes.ToBytes().empty());
  EXPECT_FALSE(m.nes.FromBytes({}));
}

TEST(NESSnapshot, ContainerOfAMapper0Game) {
  Machine m;
  m.nes.loadROM("own.nes");
  m.Run(3);
  const Bytes raw = Inflate(m.nes.ToBytes());
  ASSERT_FALSE(raw.empty());
  // identifier, empty memory map record, processor record of 263258 bytes
  const Bytes head{0x07, 'o', 'w', 'n', '.', 'n', 'e', 's', 0, 0, 0, 0, 0x5A, 0x04, 0x04, 0x00};
  ASSERT_GT(raw.size(), head.size());
  EXPECT_EQ(Bytes(raw.begin(), raw.begin() + head.size()), head);
  const Parts p = split(raw);
  EXPECT_EQ(p.name, "own.nes");
  EXPECT_TRUE(p.mmap.empty());
  EXPECT_EQ(p.cpu, m.nes.cpu->ToBytes());
  EXPECT_EQ(p.papu, m.nes.papu->ToBytes());
  EXPECT_EQ(p.ppu, m.nes.ppu->ToBytes());
  EXPECT_EQ(p.rest, 0u);
}

TEST(NESSnapshot, TheGameASnapshotBelongsTo) {
  Machine m;
  EXPECT_EQ(m.nes.gameId(), "");
  m.nes.loadROM("own.nes");
  m.Run(1);
  EXPECT_EQ(m.nes.gameId(), "own.nes");
  const Bytes snapshot = m.nes.ToBytes();
  Machine other;
  EXPECT_EQ(other.nes.snapshotGameId(snapshot), "own.nes");
  Bytes damaged = snapshot;
  damaged.resize(damaged.size() / 2);
  for (const Bytes& b : {Bytes{}, Bytes{1, 2, 3}, Deflate(Bytes{}), Deflate(Bytes{0xFF, 0xFF, 0xFF, 0x7F, 'x'})})
    EXPECT_EQ(other.nes.snapshotGameId(b), "");
  // A cut stream may still hold the name; it must not throw.
  EXPECT_NO_THROW(other.nes.snapshotGameId(damaged));
}

// A game saved and resumed, in a fresh console or in the one that took the snapshot,
// delivers exactly the pictures and sound it would have delivered without the break.
struct Game {
  const char* label;
  std::string folder;
  const char* file;
  bool moving;  // the picture changes from frame to frame
};

class NESSnapshotResume : public testing::TestWithParam<Game> {};

TEST_P(NESSnapshotResume, ContinuesAsIfNothingHappened) {
  const Game g = GetParam();
  PELINOR_NEEDS(g.folder.empty() || SnapTest::Exists(g.folder + "/" + g.file),
                "test cartridges not found at " << g.folder);
  Machine a({g.folder});
  a.nes.loadROM(g.file);
  ASSERT_FALSE(a.nes.isCrash);
  a.Run(45);
  const Bytes snap = a.nes.ToBytes();
  ASSERT_FALSE(snap.empty());
  const std::vector<FrameRecord> expected = a.Run(40);
  int pairs = 0;
  std::set<uint64_t> pictures;
  for (const FrameRecord& f : expected) {
    pairs += f.pairs;
    pictures.insert(f.picture);
  }
  ASSERT_GT(pairs, 40 * 700);      // the sound was running
  if (g.moving) {
    ASSERT_GT(pictures.size(), 1u);  // and the picture changing
  }

  Machine fresh({g.folder});
  ASSERT_TRUE(fresh.nes.FromBytes(snap));
  EXPECT_EQ(Inflate(fresh.nes.ToBytes()), Inflate(snap));
  EXPECT_EQ(fresh.Run(40), expected);

  // The console that took it, 40 frames later: rewinds (the game is reloaded and reset first).
  ASSERT_TRUE(a.nes.FromBytes(snap));
  EXPECT_EQ(a.Run(40), expected);

  // A console running another game switches to the saved one.
  Machine other({g.folder});
  other.nes.loadROM("own3.nes");
  other.Run(5);
  ASSERT_TRUE(other.nes.FromBytes(snap));
  EXPECT_EQ(*other.nes._romId, g.file);
  EXPECT_EQ(other.Run(40), expected);
}

INSTANTIATE_TEST_SUITE_P(Games, NESSnapshotResume,
                         testing::Values(Game{"Own", "", "own.nes", true},
                                         Game{"Spritecans", std::string(PELINOR_TEST_ROMS) + "/ppu", "spritecans.nes",
                                              true},
                                         Game{"Mmc1", std::string(PELINOR_TEST_ROMS) + "/mappers", "mmc1_a12.nes",
                                              false},
                                         Game{"Unrom", std::string(PELINOR_TEST_ROMS) + "/mappers",
                                              "240pee-unrom.nes", false},
                                         Game{"Mmc3", std::string(PELINOR_TEST_ROMS) + "/mappers/mmc3_test_2",
                                              "4-scanline_timing.nes", false}),
                         [](const testing::TestParamInfo<Game>& i) { return std::string(i.param.label); });

TEST(NESSnapshot, KeepsHeldButtonsAndRewindsTheJoypads) {
  Machine m;
  m.nes.loadROM("own.nes");
  m.Run(2);
  const Bytes snap = m.nes.ToBytes();
  m.nes.buttonDown(0, 11);  // Start on joypad 1
  m.nes.mmap->joy1StrobeState = 5;
  ASSERT_TRUE(m.nes.FromBytes(snap));
  EXPECT_EQ(m.nes.controllers[0].read(NesCore::CONTROLLER::BUTTON_START), 0x41);
  EXPECT_EQ(m.nes.mmap->joy1StrobeState, 0);
  EXPECT_FALSE(m.nes.isCrash);
}

// Damaged and hostile snapshots are refused, and the game that is running goes on untouched.
class NESSnapshotDamaged : public testing::Test {
 protected:
  void SetUp() override {
    live.nes.loadROM("own.nes");
    twin.nes.loadROM("own.nes");
    live.Run(20);
    twin.Run(20);
    good = live.nes.ToBytes();
    twin.nes.ToBytes();
    raw = Inflate(good);
    parts = split(raw);
  }

  // Each input is refused, leaves the live console's state and tile numbering as they were.
  void expectRefused(const std::vector<std::pair<std::string, Bytes>>& aCases) {
    const Bytes before = Inflate(live.nes.ToBytes());
    for (const auto& [name, data] : aCases) {
      const int counter = live.nes.tileIds.Peek();
      EXPECT_FALSE(live.nes.FromBytes(data)) << name;
      EXPECT_EQ(live.nes.tileIds.Peek(), counter) << name;
      EXPECT_EQ(Inflate(live.nes.ToBytes()), before) << name;
    }
    EXPECT_FALSE(live.nes.isCrash);
    EXPECT_EQ(live.Run(10), twin.Run(10));
  }

  Machine live, twin;
  Bytes good, raw;
  Parts parts;
};

TEST_F(NESSnapshotDamaged, EmptyRandomAndNotCompressed) {
  std::vector<std::pair<std::string, Bytes>> cases = {{"empty", {}}, {"text", {'h', 'e', 'l', 'l', 'o'}}};
  std::mt19937 rng(7);
  for (int i = 0; i < 4; i++) {
    Bytes b(100 + i * 5000);
    for (auto& x : b) x = static_cast<uint8_t>(rng());
    cases.push_back({"random" + std::to_string(i), b});
    cases.push_back({"randomDeflated" + std::to_string(i), Deflate(b)});
  }
  expectRefused(cases);
}

TEST_F(NESSnapshotDamaged, TruncatedAtManyLengths) {
  std::vector<std::pair<std::string, Bytes>> cases;
  for (const size_t n : {size_t{1}, size_t{2}, size_t{8}, good.size() / 4, good.size() / 2, good.size() - 4,
                         good.size() - 1})
    cases.push_back({"compressed" + std::to_string(n), Bytes(good.begin(), good.begin() + n)});
  const size_t cpuAt = 1 + parts.name.size() + 4;
  const size_t papuAt = cpuAt + 4 + parts.cpu.size();
  const size_t ppuAt = papuAt + 4 + parts.papu.size();
  std::vector<size_t> cuts = {0, 1, 3, cpuAt - 1, cpuAt, cpuAt + 2, cpuAt + 4, cpuAt + 1000, papuAt - 1, papuAt,
                              papuAt + 3, papuAt + 300, ppuAt - 1, ppuAt, ppuAt + 4, raw.size() - 1};
  for (size_t n = 0; n < raw.size(); n += raw.size() / 23) cuts.push_back(n);
  for (const size_t n : cuts) cases.push_back({"container" + std::to_string(n), Deflate(Bytes(raw.begin(), raw.begin() + n))});
  expectRefused(cases);
}

TEST_F(NESSnapshotDamaged, WrongCountsAndSizes) {
  const size_t cpuAt = 1 + parts.name.size() + 4;
  const size_t papuAt = cpuAt + 4 + parts.cpu.size();
  const size_t ppuAt = papuAt + 4 + parts.papu.size();
  std::vector<std::pair<std::string, Bytes>> cases;
  const auto edit = [&](const std::string& aName, size_t aAt, int32_t aValue) {
    Bytes b = raw;
    putInt(b, aAt, aValue);
    cases.push_back({aName, Deflate(b)});
  };
  edit("cpuCountZero", cpuAt, 0);
  edit("cpuCountHuge", cpuAt, 0x7FFFFFFF);
  edit("cpuCountNegative", cpuAt, -5);
  edit("memCountShort", cpuAt + 4, 262140);
  edit("memCountHuge", cpuAt + 4, 0x7FFFFFF0);
  edit("papuCountZero", papuAt, 0);
  edit("papuCountShort", papuAt, static_cast<int32_t>(parts.papu.size()) - 1);
  edit("ppuCountShort", ppuAt, static_cast<int32_t>(parts.ppu.size()) - 1);
  edit("ppuCountZero", ppuAt, 0);
  edit("vramCountWrong", ppuAt + 4, 32768 * 4 + 4);
  {
    Bytes b = raw;
    const size_t acc = cpuAt + 4 + 4 + 262144 + 4 + 1;  // after mem, cyclesToHalt and irqRequested
    b[acc + 1] = 0x01;                                  // REG_ACC becomes 0x100 or more
    cases.push_back({"registerOutOfRange", Deflate(b)});
  }
  {
    Bytes b = raw;
    b[cpuAt + 4 + 4 + 4 * 0x10 + 1] = 0x7F;  // a memory cell above 255
    cases.push_back({"memoryCellOutOfRange", Deflate(b)});
  }
  {
    Bytes extra = parts.mmap;
    extra.resize(40, 0xFF);  // a record where the mapper keeps none: harmless, but then the rest is cut
    Bytes b = join(parts.name, extra, parts.cpu, parts.papu, Bytes(parts.ppu.begin(), parts.ppu.end() - 1));
    cases.push_back({"ppuRecordCut", Deflate(b)});
  }
  expectRefused(cases);
}

TEST_F(NESSnapshotDamaged, WrongGameNames) {
  std::vector<std::pair<std::string, Bytes>> cases;
  for (const std::string& name : std::vector<std::string>{"missing.nes", "../own.nes", "sub/own.nes", "..", ".", "", "/etc/passwd",
                                 "..\\own.nes", std::string("own.nes\0x", 9)})
    cases.push_back({"name[" + name + "]", Deflate(join(name, parts.mmap, parts.cpu, parts.papu, parts.ppu))});
  expectRefused(cases);
}

TEST_F(NESSnapshotDamaged, DecompressionBombs) {
  const Bytes zeros(48u << 20, 0);
  Bytes padded = raw;
  padded.resize(raw.size() + (40u << 20), 0);
  expectRefused({{"zeros", Deflate(zeros)}, {"validThenZeros", Deflate(padded)}});
}

TEST_F(NESSnapshotDamaged, ARecordTheMapperNeedsIsMissing) {
  // An MMC-less game accepts an empty memory-map record; a CNROM one too (no state of its own).
  Machine cnrom;
  cnrom.nes.loadROM("own3.nes");
  cnrom.Run(3);
  const Bytes snap = cnrom.nes.ToBytes();
  ASSERT_TRUE(cnrom.nes.FromBytes(snap));
  EXPECT_TRUE(split(Inflate(snap)).mmap.empty());
}

// Bytes flipped anywhere in the compressed stream: whatever the result, the process survives;
// a refused snapshot leaves the game untouched, an accepted one leaves a console that runs.
TEST_F(NESSnapshotDamaged, RandomFlipsNeverHurt) {
  std::mt19937 rng(12345);
  const Bytes before = Inflate(live.nes.ToBytes());
  int refused = 0;
  for (int i = 0; i < 60; i++) {
    Bytes b = good;
    const int flips = 1 + static_cast<int>(rng() % 3);
    for (int k = 0; k < flips; k++) b[rng() % b.size()] ^= static_cast<uint8_t>(1u << (rng() % 8));
    Machine m;
    m.nes.loadROM("own.nes");
    m.Run(1);
    const Bytes mine = Inflate(m.nes.ToBytes());
    if (!m.nes.FromBytes(b)) {
      refused++;
      EXPECT_EQ(Inflate(m.nes.ToBytes()), mine);
      continue;
    }
    EXPECT_NO_THROW(m.Run(3));
  }
  EXPECT_GT(refused, 0);
  EXPECT_EQ(Inflate(live.nes.ToBytes()), before);
}

// Hostile values written over the small fields of the records (registers, counters, flags,
// channel state, tile and name-table records, the mirror table): refused, or run safely.
TEST_F(NESSnapshotDamaged, HostileValuesNeverHurt) {
  const size_t cpuAt = 1 + parts.name.size() + 4;
  const size_t papuAt = cpuAt + 4 + parts.cpu.size();
  const size_t ppuAt = papuAt + 4 + parts.papu.size();
  // Within the picture unit record: the items between sprite memory and the priority record,
  // and everything after the priority record.
  const size_t ppuScalars = ppuAt + 4 + (4 + 131072) + (4 + 1024);
  const size_t ppuAfterBulk = ppuScalars + 262 + (4 + 122880);
  struct Region {
    size_t from, to;
  };
  const std::vector<Region> regions = {{cpuAt + 4 + 4 + 262144, cpuAt + 4 + 262144 + 4 + 85},
                                       {papuAt + 4, ppuAt},
                                       {ppuScalars, ppuScalars + 262},
                                       {ppuAfterBulk, raw.size() - 4}};
  std::mt19937 rng(99);
  const int32_t specials[] = {0, -1, 1, 255, 256, 0x7FFF, 0x8000, 0xFFFF, 0x10000, INT32_MAX, INT32_MIN};
  int accepted = 0;
  Machine m;
  m.nes.loadROM("own.nes");
  for (int i = 0; i < 200; i++) {
    Bytes b = raw;
    const Region& g = regions[rng() % regions.size()];
    const size_t at = g.from + rng() % (g.to - g.from);
    const int32_t v = rng() % 2 ? specials[rng() % std::size(specials)] : static_cast<int32_t>(rng());
    putInt(b, at, v);
    if (!m.nes.FromBytes(Deflate(b))) continue;
    accepted++;
    EXPECT_NO_THROW(m.Run(2)) << "value " << v << " at " << at;
  }
  EXPECT_GT(accepted, 0);
}

}  // namespace
