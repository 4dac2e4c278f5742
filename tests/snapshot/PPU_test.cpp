/*
 * Checks the records of the picture unit and of the tiles, name tables and palette nested in it.
 * The small records are tested first for exact size and round trip, and the picture-unit walk then
 * relies on their ToBytes to supply the expected nested bytes. The last tests restore whole
 * snapshots and look at object identity, because pattern tiles taken from a cartridge must be the
 * cartridge's own objects, not copies. Serializing is not a pure read: it creates cached tiles
 * that are still empty.
 */
#include "core/video/PPU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/NAMETABLE.h"
#include "core/video/PALETTETABLE.h"
#include "core/video/TILE.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/SnapshotFixture.h"
#include "snapshot/StreamUtils.h"

using KIROCore::BinaryReader;
using KIROCore::Bytes;
using KIROCore::StreamUtils;
using NesCore::NAMETABLE;
using NesCore::PALETTETABLE;
using NesCore::PPU;
using NesCore::TILE;
using SnapTest::Machine;

namespace {

TEST(TILERecord, UnchangedAndChangedTiles) {
  TILE t;
  // Four different bytes make the little-endian order visible. An unchanged tile's record ends
  // after the Id and a true flag, five bytes in all.
  t.Id = 0x01020304;
  EXPECT_EQ(t.ToBytes(), (Bytes{0x04, 0x03, 0x02, 0x01, 0x01}));

  t.setScanline(2, 0x80, 0x01, true);
  const Bytes rec = t.ToBytes();
  // Id and flag take 5 bytes, 64 pixels as ints take 256 and 8 row flags take 8; with two 4-byte
  // prefixes that makes 277.
  ASSERT_EQ(rec.size(), 5u + 4 + 256 + 4 + 8);
  EXPECT_EQ(rec[4], 0x00);
  BinaryReader r(rec);
  r.ReadInt();
  r.ReadBool();
  EXPECT_EQ(r.ReadInt(), 256);
  for (int i = 0; i < 64; i++) ASSERT_EQ(r.ReadInt(), t.pix[i]);
  EXPECT_EQ(r.ReadInt(), 8);
  for (int i = 0; i < 8; i++) EXPECT_FALSE(r.ReadBool());  // the row flags

  TILE back;
  ASSERT_TRUE(back.FromBytes(rec));
  EXPECT_EQ(back.Id, t.Id);
  EXPECT_FALSE(back.isOriginal);
  EXPECT_EQ(back.pix, t.pix);
  EXPECT_FALSE(back.FromBytes({}));
  // Three bytes less cuts into the row flags at the very end.
  EXPECT_FALSE(back.FromBytes(Bytes(rec.begin(), rec.end() - 3)));
}

TEST(NAMETABLERecord, Layout) {
  NAMETABLE n(32, 32, "Nt2");
  n.tile[5] = 0x33;
  n.writeAttrib(9, 0xE4);
  const Bytes rec = n.ToBytes();
  // Width and height take 8 bytes, the name 1 + 3, and each array a 4-byte prefix plus 1024 ints.
  ASSERT_EQ(rec.size(), 4u + 4 + 4 + 4 + 4096 + 4 + 4096);
  EXPECT_EQ(Bytes(rec.begin(), rec.begin() + 12), (Bytes{32, 0, 0, 0, 32, 0, 0, 0, 3, 'N', 't', '2'}));
  // The different name shows that the restored one replaces it.
  NAMETABLE back(32, 32, "x");
  ASSERT_TRUE(back.FromBytes(rec));
  EXPECT_EQ(back.name, "Nt2");
  EXPECT_EQ(back.tile, n.tile);
  EXPECT_EQ(back.attrib, n.attrib);
}

TEST(PALETTETABLERecord, Layout) {
  PALETTETABLE p;
  p.loadNTSCPalette();
  p.setEmphasis(5);
  const Bytes rec = p.ToBytes();
  // The current table is 64 ints with a prefix. The eight emphasis tables each have their own
  // prefix inside an outer one, and the current emphasis closes the record: 260 + 2084 + 4 = 2348
  // bytes.
  ASSERT_EQ(rec.size(), (4u + 256) + (4 + 8 * (4 + 256)) + 4);
  BinaryReader r(rec);
  EXPECT_EQ(r.ReadInt(), 256);
  EXPECT_EQ(r.ReadInt(), p.curTable[0]);
  PALETTETABLE back;
  ASSERT_TRUE(back.FromBytes(rec));
  EXPECT_EQ(back.curTable, p.curTable);
  EXPECT_EQ(back.emphTable, p.emphTable);
  EXPECT_EQ(back.currentEmph, 5);
}

// Reads the picture-unit record item by item in the documented order and compares each
// item with the unit's own fields.
class Walk {
 public:
  explicit Walk(const Bytes& aRec) : r(aRec) {}
  // The prefix is the size in bytes, so it depends on the element width: 32768 ints give 131072.
  // Width 2 reads unsigned shorts instead. Both sides are compared as unsigned 32-bit values, so a
  // negative int matches by its bit pattern.
  template <class C>
  void ints(const C& aExpected, int aElementSize = 4) {
    ASSERT_EQ(r.ReadInt(), static_cast<int>(aExpected.size()) * aElementSize);
    for (const auto v : aExpected) {
      const uint32_t got = aElementSize == 4 ? static_cast<uint32_t>(r.ReadInt()) : r.ReadUShort();
      ASSERT_EQ(got, static_cast<uint32_t>(v));
    }
  }
  void value(int aExpected) { EXPECT_EQ(r.ReadInt(), aExpected); }
  void flag(bool aExpected) { EXPECT_EQ(r.ReadBool(), aExpected); }
  // A bool takes one byte, so the element count is also the byte count.
  template <size_t N>
  void flags(const std::array<bool, N>& aExpected) {
    ASSERT_EQ(r.ReadInt(), static_cast<int>(N));
    for (const bool b : aExpected) ASSERT_EQ(r.ReadBool(), b);
  }
  // Unlike int arrays, object lists are prefixed with the number of elements, and each element
  // then carries its own byte length.
  template <class C>
  void objects(C& aExpected) {
    ASSERT_EQ(r.ReadInt(), static_cast<int>(aExpected.size()));
    for (auto& e : aExpected) object(e);
  }
  template <class T>
  void object(T& aExpected) {
    Bytes want;
    // Elements held through a pointer are reached with the arrow, those held by value with the
    // dot; the check happens at compile time.
    if constexpr (requires { aExpected->ToBytes(); })
      want = aExpected->ToBytes();
    else
      want = aExpected.ToBytes();
    EXPECT_EQ(StreamUtils::ReadByteArray(r), want);
  }
  size_t left() const { return r.Remaining(); }

 private:
  BinaryReader r;
};

TEST(PPURecord, ItemsInOrder) {
  Machine m;
  m.nes.loadROM("own.nes");
  m.Run(5);
  PPU& p = *m.nes.ppu;
  // The fields get 101 to 136, all different, so two swapped neighbours cannot pass. The values
  // are not a workable machine state, so no frame is run after this.
  int v = 1;
  for (int* f : {&p.vramAddress, &p.vramTmpAddress, &p.vramBufferedReadValue, &p.sramAddress, &p.currentMirroring,
                 &p.nmiCounter, &p.f_nmiOnVblank, &p.f_spriteSize, &p.f_bgPatternTable, &p.f_spPatternTable,
                 &p.f_addrInc, &p.f_nTblAddress, &p.f_color, &p.f_spVisibility, &p.f_bgVisibility, &p.f_spClipping,
                 &p.f_bgClipping, &p.f_dispType, &p.cntFV, &p.cntV, &p.cntH, &p.cntVT, &p.cntHT, &p.regFV, &p.regV,
                 &p.regH, &p.regVT, &p.regHT, &p.regFH, &p.regS, &p.curNt, &p.scanline, &p.lastRenderedScanline,
                 &p.curX, &p.spr0HitX, &p.spr0HitY})
    *f = 100 + v++;
  p.firstWrite = false;
  p.nmiOk = true;
  p.hitSpr0 = true;
  p.showSpr0Hit = true;
  p.clipToTvSize = false;
  // Setting one entry in only one of the flip arrays makes a swap of the two visible.
  p.horiFlip[3] = true;
  p.sprX[2] = 9;
  // The record must be written before the walk, because writing creates missing cached tiles that
  // the walk then dereferences.
  const Bytes rec = p.ToBytes();

  Walk w(rec);
  w.ints(p.vramMem);
  w.ints(p.spriteMem);
  w.value(p.vramAddress);
  w.value(p.vramTmpAddress);
  w.value(p.vramBufferedReadValue);
  w.flag(p.firstWrite);
  w.value(p.sramAddress);
  w.value(p.currentMirroring);
  w.flag(p.requestEndFrame);
  w.flag(p.nmiOk);
  w.flag(p.dummyCycleToggle);
  w.flag(p.validTileData);
  w.value(p.nmiCounter);
  w.flag(p.scanlineAlreadyRendered);
  for (const int f : {p.f_nmiOnVblank, p.f_spriteSize, p.f_bgPatternTable, p.f_spPatternTable, p.f_addrInc,
                      p.f_nTblAddress, p.f_color, p.f_spVisibility, p.f_bgVisibility, p.f_spClipping, p.f_bgClipping,
                      p.f_dispType, p.cntFV, p.cntV, p.cntH, p.cntVT, p.cntHT, p.regFV, p.regV, p.regH, p.regVT,
                      p.regHT, p.regFH, p.regS, p.curNt})
    w.value(f);
  // Six ints and six bools make 30 bytes, the 25 ints above add 100 and this array 4 + 32 * 4,
  // which gives the 262 bytes that RefusedRecords skips.
  w.ints(p.attrib);
  w.ints(p.pixrendered, 2);
  w.objects(p.scantile);
  w.value(p.scanline);
  w.value(p.lastRenderedScanline);
  w.value(p.curX);
  w.ints(p.sprX);
  w.ints(p.sprY);
  w.ints(p.sprTile);
  w.ints(p.sprCol);
  w.flags(p.vertFlip);
  w.flags(p.horiFlip);
  w.flags(p.bgPriority);
  w.value(p.spr0HitX);
  w.value(p.spr0HitY);
  w.flag(p.hitSpr0);
  w.ints(p.sprPalette);
  w.ints(p.imgPalette);
  w.objects(p.ptTile);
  w.ints(p.ntable1);
  w.objects(p.nameTable);
  w.ints(p.vramMirrorTable, 2);
  w.object(p.palTable);
  w.ints(p.startFrameLine);
  w.flag(p.showSpr0Hit);
  w.flag(p.clipToTvSize);
  EXPECT_EQ(w.left(), 0u);
}

TEST(PPURecord, WritingFillsEmptyCachedTiles) {
  NesCore::NES nes{GameCore::OPTS{}};
  PPU& p = *nes.ppu;
  ASSERT_EQ(p.scantile[0], nullptr);
  const int next = nes.tileIds.Peek();
  // Called only for its side effect; the 32 new tiles take consecutive ids starting at the one
  // peeked above.
  p.ToBytes();
  for (int i = 0; i < 32; i++) {
    ASSERT_NE(p.scantile[i], nullptr);
    EXPECT_EQ(p.scantile[i]->Id, next + i);
  }
}

// Cartridge tiles come back as the cartridge's own shared objects; a changed one takes its
// changed pattern along.
TEST(PPURecord, TilesRelinkToTheCartridge) {
  Machine a;
  a.nes.loadROM("own.nes");
  a.Run(3);
  a.nes.ppu->ptTile[5]->setScanline(0, 0xF0, 0x0F, true);  // a pattern write to a cartridge tile
  const int changedId = a.nes.ppu->ptTile[5]->Id;
  const auto changedPix = a.nes.ppu->ptTile[5]->pix;
  const Bytes snap = a.nes.ToBytes();

  Machine b;
  ASSERT_TRUE(b.nes.FromBytes(snap));
  const NesCore::ROM& rom = *b.nes.rom;
  const PPU& p = *b.nes.ppu;
  // This compares pointers: the restored table must share the tile with the cartridge's map, so a
  // later change is seen through both.
  EXPECT_EQ(p.ptTile[5], rom.MAP_TILE.at(changedId));
  EXPECT_FALSE(p.ptTile[5]->isOriginal);
  EXPECT_EQ(p.ptTile[5]->pix, changedPix);
  EXPECT_EQ(p.ptTile[6], rom.vromTile[0][6]);
  EXPECT_TRUE(p.ptTile[6]->isOriginal);
  for (const auto& t : p.scantile) {
    ASSERT_NE(t, nullptr);
    // Cached tiles whose id the cartridge does not know are left out, since they have no shared
    // object to match.
    if (rom.MAP_TILE.count(t->Id)) {
      EXPECT_EQ(t, rom.MAP_TILE.at(t->Id));
    }
  }
}

// A game with character RAM has no cartridge tiles: every pattern tile is restored from its
// own record, and later pattern writes reach the restored tiles.
TEST(PPURecord, CharacterRamTilesComeBackFromTheirRecords) {
  Machine a;
  a.nes.loadROM("ownram.nes");
  a.Run(3);
  ASSERT_TRUE(a.nes.rom->MAP_TILE.empty());
  // 0x0107 is 16 * 16 + 7, the low-plane byte of row 7 in tile 16; adding 8 gives the high-plane
  // byte of the same row.
  a.nes.ppu->vramMem[0x0107] = 0xAA;
  a.nes.ppu->patternWrite(0x0107 + 8, 0x55);  // tile 16, row 7
  const Bytes snap = a.nes.ToBytes();
  Machine b;
  ASSERT_TRUE(b.nes.FromBytes(snap));
  PPU& p = *b.nes.ppu;
  for (int i = 0; i < 512; i++) {
    ASSERT_EQ(p.ptTile[i]->Id, a.nes.ppu->ptTile[i]->Id);
    ASSERT_EQ(p.ptTile[i]->pix, a.nes.ppu->ptTile[i]->pix);
  }
  EXPECT_FALSE(p.ptTile[16]->isOriginal);
  EXPECT_TRUE(p.ptTile[17]->isOriginal);
  p.patternWrite(0x0110, 0xFF);  // tile 17, row 0, low plane
  // Only the low-plane bit is set for this pixel, so its colour index is 1.
  EXPECT_EQ(p.ptTile[17]->pix[0], 1);
  EXPECT_FALSE(p.ptTile[17]->isOriginal);
}

TEST(PPURecord, RefusedRecords) {
  Machine a;
  a.nes.loadROM("own.nes");
  a.Run(2);
  const Bytes rec = a.nes.ppu->ToBytes();
  // the count of the cached tile row sits right after the priority record
  const size_t at = (4 + 131072) + (4 + 1024) + 262 + (4 + 122880);
  Bytes wrongCount = rec;
  // This is the low byte of the little-endian count 32, so the list now claims one tile too few.
  wrongCount[at] = 31;
  Machine b;
  b.nes.loadROM("own.nes");
  EXPECT_FALSE(b.nes.ppu->FromBytes(wrongCount));
  EXPECT_FALSE(b.nes.ppu->FromBytes({}));
  // without a cartridge there is nothing to link the tiles to
  NesCore::NES empty{GameCore::OPTS{}};
  EXPECT_FALSE(empty.ppu->FromBytes(rec));
  // The undamaged record is accepted by the same console, so the refusals above came from the
  // data.
  EXPECT_TRUE(b.nes.ppu->FromBytes(rec));
}

}  // namespace
