#include "core/video/PPU.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "NeedsFixture.h"
#include "core/console/CPU.h"
#include "core/console/ROM.h"
#include "core/console/TestRomRunner.h"
#include "core/video/PpuFixture.h"

using NesCore::PPU;
using NesCore::ROM;
using PelinorTest::PpuFixture;

namespace {

// ---------------------------------------------------------------------------
// Registers

TEST_F(PpuFixture, StatusReadReturnsOldByteClearsVblankAndRearmsToggle) {
  struct Case {
    int status, afterRead;
  };
  for (const Case c : {Case{0x80, 0x00}, Case{0xC0, 0x40}, Case{0x40, 0x40}, Case{0x00, 0x00}}) {
    nes.cpu->mem[0x2002] = c.status;
    reg(0x2005, 0x10);  // first half of a scroll pair
    ASSERT_FALSE(ppu.firstWrite);
    EXPECT_EQ(ppu.readStatusRegister(), c.status);
    EXPECT_EQ(nes.cpu->mem[0x2002], c.afterRead);
    EXPECT_TRUE(ppu.firstWrite);
  }
}

TEST_F(PpuFixture, ScrollWritesAlternateBetweenHorizontalAndVertical) {
  reg(0x2005, (17 << 3) | 5);
  reg(0x2005, (9 << 3) | 6);
  EXPECT_EQ(ppu.regHT, 17);
  EXPECT_EQ(ppu.regFH, 5);
  EXPECT_EQ(ppu.regVT, 9);
  EXPECT_EQ(ppu.regFV, 6);
  EXPECT_TRUE(ppu.firstWrite);
}

TEST_F(PpuFixture, DataPortReadsAreBufferedExceptPalette) {
  ppu.setMirroring(ROM::HORIZONTAL_MIRRORING);
  poke(0x2000, {0x11, 0x22});
  poke(0x3F01, {0x2A});
  poke(0x2F01, {0x77});  // the name-table byte under the palette entry

  setAddress(0x2000);
  ppu.vramBufferedReadValue = 0x99;
  EXPECT_EQ(ppu.vramLoad(), 0x99);  // stale buffer first
  EXPECT_EQ(ppu.vramLoad(), 0x11);
  EXPECT_EQ(ppu.vramLoad(), 0x22);

  setAddress(0x3F01);
  ppu.vramBufferedReadValue = 0x55;
  EXPECT_EQ(ppu.vramLoad(), 0x2A);  // palette comes back at once...
  EXPECT_EQ(ppu.vramBufferedReadValue, 0x77);  // ...and the buffer takes the byte under it
  ppu.cntsToAddress();
  EXPECT_EQ(ppu.vramAddress, 0x3F02);
}

TEST_F(PpuFixture, DataPortStepsByOneOr32AndWrapsBelow0x4000) {
  struct Case {
    int control, start, next;
  };
  for (const Case c : {Case{0x00, 0x2000, 0x2001}, Case{0x04, 0x2000, 0x2020}, Case{0x00, 0x3FFF, 0x0000},
                       Case{0x04, 0x3FE0, 0x0000}, Case{0x04, 0x1FF0, 0x2010}}) {
    reg(0x2000, c.control);
    setAddress(c.start);
    ppu.cntsToAddress();
    ASSERT_EQ(ppu.vramAddress, c.start);
    ppu.vramLoad();
    ppu.cntsToAddress();
    EXPECT_EQ(ppu.vramAddress, c.next) << std::hex << "start " << c.start << " control " << c.control;
  }
}

TEST_F(PpuFixture, PaletteMirrors) {
  ppu.setMirroring(ROM::HORIZONTAL_MIRRORING);
  struct Case {
    int address;
    std::vector<int> written, untouched;
  };
  const std::vector<Case> cases = {
      {0x3F10, {0x3F00, 0x3F10}, {}},
      {0x3F00, {0x3F00, 0x3F10}, {}},
      {0x3F04, {0x3F04, 0x3F14}, {}},
      {0x3F1C, {0x3F0C, 0x3F1C}, {}},
      {0x3F05, {0x3F05}, {0x3F15}},
      {0x3F30, {0x3F00, 0x3F10}, {}},  // through a mirror as well
      {0x3F64, {0x3F04, 0x3F14}, {}},
      {0x3FE5, {0x3F05}, {0x3F15}},
  };
  for (const Case& c : cases) {
    for (int a = 0x3F00; a < 0x3F20; a++) ppu.vramMem[a] = 0;
    poke(c.address, {0x27});
    for (int a : c.written) EXPECT_EQ(ppu.vramMem[a], 0x27) << std::hex << c.address << " -> " << a;
    for (int a : c.untouched) EXPECT_EQ(ppu.vramMem[a], 0) << std::hex << c.address << " -> " << a;
  }
  poke(0x3F00, {0x16});
  EXPECT_EQ(ppu.imgPalette[0], ppu.palTable.getEntry(0x16));
  EXPECT_EQ(ppu.sprPalette[0], ppu.palTable.getEntry(0x16));
}

TEST_F(PpuFixture, MirroringKinds) {
  struct Case {
    int kind;
    std::array<int, 4> tables;
    int from, to;
  };
  const std::vector<Case> cases = {
      {ROM::VERTICAL_MIRRORING, {0, 1, 0, 1}, 0x2805, 0x2005},
      {ROM::VERTICAL_MIRRORING, {0, 1, 0, 1}, 0x2C05, 0x2405},
      {ROM::HORIZONTAL_MIRRORING, {0, 0, 1, 1}, 0x2405, 0x2005},
      {ROM::HORIZONTAL_MIRRORING, {0, 0, 1, 1}, 0x2C05, 0x2805},
      {ROM::SINGLESCREEN_MIRRORING, {0, 0, 0, 0}, 0x2C05, 0x2005},
      {ROM::SINGLESCREEN_MIRRORING2, {1, 1, 1, 1}, 0x2805, 0x2405},
      {ROM::SINGLESCREEN_MIRRORING2, {1, 1, 1, 1}, 0x2005, 0x2405},
      {ROM::FOURSCREEN_MIRRORING, {0, 1, 2, 3}, 0x2C05, 0x2C05},
      {ROM::SINGLESCREEN_MIRRORING3, {0, 1, 2, 3}, 0x2805, 0x2805},
  };
  for (const Case& c : cases) {
    ppu.reset();
    ppu.setMirroring(c.kind);
    EXPECT_EQ(ppu.ntable1, c.tables) << "kind " << c.kind;
    EXPECT_EQ(ppu.vramMirrorTable[c.from], c.to) << "kind " << c.kind;
    // Every mirror above leads to the cell its source address uses.
    for (int a = 0x3F20; a < 0x4000; a += 0x20) EXPECT_EQ(ppu.vramMirrorTable[a + 5], 0x3F05) << std::hex << a;
    EXPECT_EQ(ppu.vramMirrorTable[0x3000 + (c.from & 0xFFF)], c.to);
    EXPECT_EQ(ppu.vramMirrorTable[0x4000 + c.from], c.to);
    EXPECT_EQ(ppu.vramMirrorTable[0x5234], 0x1234);

    // A write through one mirror reads back through the other and lands in the
    // physical name table the renderer uses.
    poke(c.from, {0x5A});
    setAddress(c.to);
    ppu.vramLoad();
    EXPECT_EQ(ppu.vramLoad(), 0x5A) << "kind " << c.kind;
    EXPECT_EQ(ppu.nameTable[c.tables[(c.to - 0x2000) >> 10]].tile[c.to & 0x3FF], 0x5A);
  }
}

TEST_F(PpuFixture, SettingTheMirroringInForceDoesNothing) {
  ppu.setMirroring(ROM::HORIZONTAL_MIRRORING);
  ppu.vramMirrorTable[0x2400] = 0x1234;
  ppu.scanline = 100;  // a composition would move lastRenderedScanline
  ppu.setMirroring(ROM::HORIZONTAL_MIRRORING);
  EXPECT_EQ(ppu.vramMirrorTable[0x2400], 0x1234);
  EXPECT_EQ(ppu.lastRenderedScanline, -1);

  ppu.setMirroring(ROM::VERTICAL_MIRRORING);
  EXPECT_EQ(ppu.vramMirrorTable[0x2400], 0x2400);
  EXPECT_EQ(ppu.lastRenderedScanline, 79);
}

TEST_F(PpuFixture, AccessesOutsideVideoMemoryThrow) {
  try {
    ppu.mirroredWrite(0x8000, 1);
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Invalid VRAM address: 8000");
  }
  EXPECT_THROW(ppu.mirroredLoad(0x8000), std::runtime_error);
  EXPECT_THROW(ppu.writeMem(-1, 0), std::runtime_error);
  EXPECT_THROW(ppu.isPixelWhite(256, 0), std::runtime_error);
  ppu.sramAddress = 300;
  EXPECT_THROW(ppu.sramWrite(1), std::runtime_error);
  // A mirror table entry past video memory (e.g. from a damaged snapshot).
  ppu.vramMirrorTable[0x2000] = 0x9000;
  EXPECT_THROW(ppu.mirroredLoad(0x2000), std::runtime_error);
}

// ---------------------------------------------------------------------------
// Sprite memory

TEST_F(PpuFixture, SpriteMemoryWritesDecodeAttributesAndWrap) {
  reg(0x2003, 0xFE);
  reg(0x2004, 0x11);  // sprite 63's attribute byte
  reg(0x2004, 0x22);  // its X
  reg(0x2004, 0x33);  // wraps to sprite 0's Y
  EXPECT_EQ(ppu.sramAddress, 0x01);
  EXPECT_EQ(ppu.spriteMem[0xFE], 0x11);
  EXPECT_EQ(ppu.spriteMem[0x00], 0x33);
  EXPECT_EQ(ppu.sprCol[63], 4);
  EXPECT_EQ(ppu.sprX[63], 0x22);
  EXPECT_EQ(ppu.sprY[0], 0x33);

  sprite(7, 10, 20, 0xE3, 30);
  EXPECT_EQ(ppu.sprY[7], 10);
  EXPECT_EQ(ppu.sprTile[7], 20);
  EXPECT_EQ(ppu.sprX[7], 30);
  EXPECT_TRUE(ppu.vertFlip[7]);
  EXPECT_TRUE(ppu.horiFlip[7]);
  EXPECT_TRUE(ppu.bgPriority[7]);
  EXPECT_EQ(ppu.sprCol[7], 12);
  reg(0x2003, 29);
  EXPECT_EQ(ppu.sramLoad(), 20);
  EXPECT_EQ(ppu.sramAddress, 29);
}

TEST_F(PpuFixture, SpriteDmaWritesTheWholePageFromTheSpriteAddressAndHalts) {
  for (int i = 0; i < 256; i++) nes.cpu->mem[0x0200 + i] = i ^ 0x5A;
  ppu.sramAddress = 0x10;
  const int halted = nes.cpu->cyclesToHalt;
  ppu.sramDMA(2);
  // Byte i of the page lands at the sprite address + i, wrapping at the end.
  for (int i = 0; i < 256; i++) EXPECT_EQ(ppu.spriteMem[(0x10 + i) & 0xFF], i ^ 0x5A) << i;
  EXPECT_EQ(ppu.sprY[4], 0x00 ^ 0x5A);
  EXPECT_EQ(ppu.sprX[63], 0xEF ^ 0x5A);
  EXPECT_EQ(ppu.sprX[3], 0xFF ^ 0x5A);
  EXPECT_EQ(ppu.sramAddress, 0x10);
  EXPECT_EQ(nes.cpu->cyclesToHalt - halted, 513);

  EXPECT_THROW(ppu.sramDMA(256), std::runtime_error);
  EXPECT_THROW(ppu.sramDMA(-1), std::runtime_error);
}

// ---------------------------------------------------------------------------
// Sprite 0

class Sprite0 : public PpuFixture {
 protected:
  void SetUp() override {
    ppu.setMirroring(ROM::HORIZONTAL_MIRRORING);
    // Tile 1: only its top row is opaque.
    poke(0x0010, {0xFF, 0, 0, 0, 0, 0, 0, 0});
    reg(0x2001, 0x1E);  // background and sprites shown, also in the left 8 columns
    ppu.startFrame();   // priority record of a fresh frame...
    background(true);   // ...with an opaque background everywhere
  }
  // Marks every pixel's background as opaque or transparent in the priority record.
  void background(bool opaque) {
    for (auto& p : ppu.pixrendered) p = static_cast<uint16_t>(opaque ? p | 0x100 : p & ~0x100);
  }
};

TEST_F(Sprite0, SpriteWritesAndNameTableWritesRetest) {
  ppu.scanline = 70;  // tests line 50
  // Each write to sprite 0 tests with the bytes as they were before it, so the
  // fourth byte (X = 30) counts from the next write on.
  sprite(0, 49, 1, 0, 30);
  EXPECT_EQ(ppu.spr0HitX, 0);
  EXPECT_EQ(ppu.spr0HitY, 50);
  reg(0x2003, 0);
  reg(0x2004, 49);
  EXPECT_EQ(ppu.spr0HitX, 30);

  reg(0x2004, 1);    // tile again
  reg(0x2004, 0);    // attributes; the test above still saw Y = 49
  reg(0x2003, 0);
  reg(0x2004, 100);  // moved away
  reg(0x2004, 1);    // the next write finds nothing and resets the position
  EXPECT_EQ(ppu.spr0HitX, -1);
  EXPECT_EQ(ppu.spr0HitY, -1);

  ppu.sprY[0] = 49;
  setAddress(0x2005);
  ppu.spr0HitX = ppu.spr0HitY = 99;
  reg(0x2007, 3);  // a name-table byte
  EXPECT_EQ(ppu.spr0HitX, 30);
  EXPECT_EQ(ppu.spr0HitY, 50);
}

TEST_F(Sprite0, HitNeedsAnOpaquePixelOnTheTestedLine) {
  struct Case {
    int attr, x, scan, hitX;
  };
  const Case cases[] = {
      {0x00, 30, 50, 30},    // top row, over a transparent background
      {0x00, 30, 51, -1},    // second row is transparent
      {0x80, 30, 57, 30},    // flipped: the top row is drawn last
      {0x80, 30, 50, -1},
      {0x00, -3, 50, 0},     // first visible column
      {0x00, 252, 50, 252},
      {0x00, 30, 49, -1},    // above the sprite
      {0x00, 30, 58, -1},    // below it
  };
  for (const Case& c : cases) {
    ppu.sprY[0] = 49;
    ppu.sprTile[0] = 1;
    ppu.sprX[0] = c.x;
    ppu.vertFlip[0] = (c.attr & 0x80) != 0;
    EXPECT_EQ(ppu.checkSprite0(c.scan), c.hitX >= 0) << "x " << c.x << " scan " << c.scan;
    EXPECT_EQ(ppu.spr0HitX, c.hitX);
    EXPECT_EQ(ppu.spr0HitY, c.hitX >= 0 ? c.scan : -1);
  }
}

// An opaque sprite pixel hits only over an opaque background pixel, never at x = 255, not
// at x < 8 while either left-edge clip bit hides it, and only with both layers shown.
TEST_F(Sprite0, HitNeedsOpaqueBackgroundBothLayersAndAVisibleColumn) {
  struct Case {
    const char* name;
    bool opaqueBackground;
    int mask;  // $2001
    int x, hitX;
  };
  const Case cases[] = {
      {"transparent background", false, 0x1E, 30, -1},
      {"opaque background", true, 0x1E, 30, 30},
      {"both clipped: from x = 8", true, 0x18, 2, 8},
      {"background clipped", true, 0x1C, 2, 8},
      {"sprites clipped", true, 0x1A, 2, 8},
      {"no clipping", true, 0x1E, 2, 2},
      {"sprites off", true, 0x0E, 30, -1},
      {"background off", true, 0x16, 30, -1},
      {"only pixel at x = 255", true, 0x1E, 255, -1},
      {"x = 248 hits at 248", true, 0x1E, 248, 248},
  };
  for (const Case& c : cases) {
    reg(0x2001, c.mask);
    background(c.opaqueBackground);
    ppu.sprY[0] = 49;
    ppu.sprTile[0] = 1;
    ppu.sprX[0] = c.x;
    ppu.vertFlip[0] = false;
    EXPECT_EQ(ppu.checkSprite0(50), c.hitX >= 0) << c.name;
    EXPECT_EQ(ppu.spr0HitX, c.hitX) << c.name;
  }
}

TEST_F(Sprite0, TallSpriteTestsTheTileItDraws) {
  // Tile 0x120 (first half of the pair 0x21) has only its top row opaque.
  reg(0x2000, 0x20);
  poke(0x1200, {0xFF, 0, 0, 0, 0, 0, 0, 0});
  struct Case {
    bool flip;
    int line;  // line within the 16-line sprite
    bool hit;
  };
  for (const Case c : {Case{false, 0, true}, Case{false, 15, false}, Case{false, 8, false}, Case{true, 15, true},
                       Case{true, 0, false}, Case{true, 7, false}}) {
    ppu.sprY[0] = 99;
    ppu.sprTile[0] = 0x21;
    ppu.sprX[0] = 40;
    ppu.vertFlip[0] = c.flip;
    EXPECT_EQ(ppu.checkSprite0(100 + c.line), c.hit) << "flip " << c.flip << " line " << c.line;
  }
}

// ---------------------------------------------------------------------------
// Background, sprites and composition

class Picture : public PpuFixture {
 protected:
  void SetUp() override {
    ppu.setMirroring(ROM::HORIZONTAL_MIRRORING);
    ppu.clipToTvSize = false;
    poke(0x3F00, {0x21, 0x16, 0x2A, 0x12});
    poke(0x3F11, {0x27, 0x1A, 0x30});
    solidTile(1, 1);
    solidTile(2, 2);
  }
};

TEST_F(Picture, FineHorizontalScrollSkipsLeftPixelsAndLeavesTheRightEdge) {
  fillNameTable(0x2000, 1);
  // Column 0 of every row: a tile whose only opaque pixel is its leftmost one.
  poke(0x0030, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80});
  for (int row = 0; row < 30; row++) poke(0x2000 + row * 32, {3});
  scroll(3, 0);
  reg(0x2001, 0x0E);
  renderFrame();
  for (int x : {0, 4, 253, 254, 255}) EXPECT_EQ(at(x, 100), colourOf(0x21)) << x;
  for (int x : {5, 6, 100, 252}) EXPECT_EQ(at(x, 100), colourOf(0x16)) << x;
}

// The lines of one tile row draw from the tiles fetched for its first line; a pattern write
// partway through the row shows from the next line on, and a blank fine row of a tile
// leaves the backdrop.
TEST_F(Picture, PatternWriteWithinATileRowShowsFromTheNextLine) {
  fillNameTable(0x2000, 1);
  poke(0x0010 + 5, {0x00});  // tile 1's fine row 5 transparent
  scroll(0, 0);
  reg(0x2001, 0x0A);
  ppu.startFrame();
  for (int i = 0; i < 20 + 20; i++) ppu.endScanline();  // picture lines 0-19 drawn
  solidTile(1, 2);                                       // in the middle of tile row 2
  for (int i = 40; i < 262; i++) ppu.endScanline();
  ppu.startVBlank(false);
  EXPECT_EQ(at(100, 19), colourOf(0x16));
  EXPECT_EQ(at(100, 13), colourOf(0x21));  // row 5 of tile row 1
  for (int y : {20, 21, 23, 24, 100}) EXPECT_EQ(at(100, y), colourOf(0x2A)) << y;
}

// Lines drawn but not yet composed when the picture unit's state changes without a batch
// being composed (during the last line before vertical blank; here also in the middle of the
// picture, with the line counter moved there for the change): a colour change leaves them
// in the colours they were drawn with, while the lines after it take the new ones; hiding
// the background leaves them uncomposed.
TEST_F(Picture, LinesDrawnBeforeAnUncomposedChangeKeepWhatTheyWereDrawnWith) {
  struct Case {
    const char* what;
    int atLine;  // picture line the change follows
    bool colourChange;
    int before, after;  // colour numbers at lines 100 and 200
  };
  const Case cases[] = {
      {"colour change at the end", 239, true, 0x16, 0x16},
      {"colour change in the middle", 150, true, 0x16, 0x30},
      {"background off at the end", 239, false, 0x21, 0x21},
  };
  for (const Case& c : cases) {
    fillNameTable(0x2000, 1);
    poke(0x3F01, {0x16});
    scroll(0, 0);
    reg(0x2001, 0x0E);
    ppu.startFrame();
    for (int i = 0; i < 21 + c.atLine; i++) ppu.endScanline();  // lines 0 to atLine drawn, none composed
    const int line = ppu.scanline;
    ppu.scanline = 261;  // no batch is composed for the change
    if (c.colourChange)
      poke(0x3F01, {0x30});
    else
      reg(0x2001, 0x06);
    ppu.scanline = line;
    for (int i = line; i <= 261; i++) ppu.endScanline();
    ppu.startVBlank(false);
    EXPECT_EQ(at(10, 100), colourOf(c.before)) << c.what;
    EXPECT_EQ(at(10, 200), colourOf(c.after)) << c.what;
    EXPECT_EQ(at(10, 0), colourOf(0x16)) << c.what;  // the first line goes to the picture at once
    for (int y : {0, 100, 200}) EXPECT_EQ(ppu.pixrendered[y * 256 + 10], 0x141) << c.what << " " << y;
    reg(0x2001, 0x0E);
    renderFrame();  // the next frame draws with the new state
    EXPECT_EQ(at(10, 100), colourOf(c.colourChange ? 0x30 : 0x16)) << c.what;
  }
}

// The priority record of a snapshot taken partway through a frame holds the marks of the
// lines drawn so far, composed or not.
TEST_F(Picture, RecordTakenWithinAFrameHoldsTheMarksOfDrawnLines) {
  fillNameTable(0x2000, 1);
  scroll(0, 0);
  reg(0x2001, 0x0E);
  ppu.startFrame();
  for (int i = 0; i <= 120; i++) ppu.endScanline();  // lines 0-100 drawn, none composed
  ppu.ToBytes();
  for (int y : {0, 1, 100}) EXPECT_EQ(ppu.pixrendered[y * 256 + 10], 0x141) << y;
  EXPECT_EQ(ppu.pixrendered[101 * 256 + 10], 65);
}

// A held line laid over the picture: a sprite behind the background shows only through its
// transparent pixels, also when the line is shifted by the fine scroll.
TEST_F(Picture, HeldLinesCoverSpritesBehindThemOnlyWhereOpaque) {
  fillNameTable(0x2000, 0);
  poke(0x2000 + 12 * 32 + 5, {1});  // opaque cell at x 40-47 (37-44 scrolled), y 96-103
  for (int fine : {0, 3}) {
    scroll(fine, 0);
    reg(0x2001, 0x1E);
    sprite(5, 99, 1, 0x20, 36);  // behind the background, x 36-43
    renderFrame();
    const int left = 40 - fine;
    EXPECT_EQ(at(left, 101), colourOf(0x16)) << fine;
    EXPECT_EQ(at(left + 3, 101), colourOf(0x16)) << fine;
    EXPECT_EQ(at(left - 1, 101), colourOf(0x27)) << fine;  // sprite where the background is clear
    EXPECT_EQ(at(left + 8, 101), colourOf(0x21)) << fine;
    EXPECT_EQ(ppu.pixrendered[101 * 256 + left], 0x105) << fine;
  }
}

TEST_F(Picture, FirstPictureLineKeepsItsBackground) {
  fillNameTable(0x2000, 2);
  scroll(0, 0);
  reg(0x2001, 0x1E);
  renderFrame();
  for (int y : {0, 1, 239}) EXPECT_EQ(at(10, y), colourOf(0x2A)) << y;
}

TEST_F(Picture, TallSpritesSelectTheTablePairAndFlip) {
  // Pair for tile number 0x21: tiles 0x120 (colour 1) and 0x121 (colour 2, top row colour 3).
  solidTile(0x120, 1);
  solidTile(0x121, 2);
  poke(0x1210, {0xFF});
  reg(0x2000, 0x20);
  reg(0x2001, 0x16);
  struct Case {
    int attr, y, colourNumber;
  };
  const Case cases[] = {
      {0x00, 100, 0x27}, {0x00, 107, 0x27}, {0x00, 108, 0x30}, {0x00, 109, 0x1A}, {0x00, 115, 0x1A},
      {0x80, 100, 0x1A}, {0x80, 107, 0x30}, {0x80, 108, 0x27}, {0x80, 115, 0x27}, {0x80, 116, 0x21},
  };
  for (const Case& c : cases) {
    sprite(3, 99, 0x21, c.attr, 50);
    renderFrame();
    EXPECT_EQ(at(53, c.y), colourOf(c.colourNumber)) << "attr " << c.attr << " y " << c.y;
  }
}

TEST_F(Picture, TallSpriteBottomHalfDrawsInABatchBelowItsTop) {
  solidTile(0x120, 1);
  solidTile(0x121, 2);
  reg(0x2000, 0x20);
  reg(0x2001, 0x16);
  sprite(3, 99, 0x21, 0, 50);
  ppu.startFrame();
  ppu.scanline = 130;
  ppu.lastRenderedScanline = 108;  // lines 0-108 already composed
  ppu.triggerRendering();          // composes lines 109-109
  EXPECT_EQ(at(53, 109), colourOf(0x1A));
  EXPECT_EQ(at(53, 104), colourOf(0x21));  // top half was not in the batch
}

TEST_F(Picture, LowerNumberedBehindSpriteHidesFrontSprite) {
  fillNameTable(0x2000, 0);
  poke(0x2000 + 12 * 32 + 5, {1});  // opaque cell at x 40-47, y 96-103
  scroll(0, 0);
  reg(0x2001, 0x1E);
  sprite(5, 99, 1, 0x20, 40);  // behind the background, colour 0x27
  sprite(9, 99, 2, 0x00, 40);  // in front, colour 0x1A
  renderFrame();
  EXPECT_EQ(at(44, 101), colourOf(0x16));  // the background covers both
  EXPECT_EQ(at(44, 105), colourOf(0x27));  // transparent background: sprite 5 wins
  EXPECT_EQ(ppu.pixrendered[105 * 256 + 44] & 0xFF, 5);
  EXPECT_EQ(ppu.pixrendered[101 * 256 + 44], 0x105);
  EXPECT_EQ(at(44, 95), colourOf(0x21));
}

TEST_F(Picture, SpritesClipAtTheRightAndBottomEdges) {
  reg(0x2001, 0x16);
  sprite(1, 236, 2, 0, 250);
  renderFrame();
  EXPECT_EQ(at(250, 237), colourOf(0x1A));
  EXPECT_EQ(at(255, 239), colourOf(0x1A));
  EXPECT_EQ(at(249, 237), colourOf(0x21));
  EXPECT_EQ(at(250, 236), colourOf(0x21));
  EXPECT_EQ(at(0, 0), colourOf(0x21));  // no wrap into the next line or the top
}

TEST_F(Picture, MidFrameWriteTakesEffectFromTheNextLine) {
  fillNameTable(0x2000, 1);
  scroll(0, 0);
  reg(0x2001, 0x0E);
  ppu.startFrame();
  for (int i = 0; i <= 120; i++) ppu.endScanline();  // background fetched up to line 100
  reg(0x2001, 0x06);                                  // background off
  EXPECT_EQ(ppu.lastRenderedScanline, 100);
  for (int i = 121; i < 262; i++) ppu.endScanline();
  ppu.startVBlank(false);
  EXPECT_EQ(at(10, 100), colourOf(0x16));
  EXPECT_EQ(at(10, 101), colourOf(0x21));
}

TEST_F(Picture, VerticalBlankComposesTheRemainingLinesAndDelivers) {
  reg(0x2001, 0x16);
  sprite(1, 199, 2, 0, 20);
  nes.cpu->mem[0x2002] = 0xC0;
  ppu.startFrame();
  for (int i = 0; i <= 20; i++) ppu.endScanline();
  EXPECT_EQ(nes.cpu->mem[0x2002], 0);  // pre-render line clears both flags
  for (int i = 21; i < 262; i++) ppu.endScanline();
  EXPECT_EQ(nes.cpu->mem[0x2002], 0x80);
  EXPECT_TRUE(ppu.requestEndFrame);
  EXPECT_EQ(ppu.nmiCounter, 9);
  EXPECT_EQ(ppu.scanline, 0);
  EXPECT_EQ(at(22, 202), colourOf(0x21));  // nothing composed yet
  ppu.startVBlank(true);                   // compose without delivering
  EXPECT_EQ(at(22, 202), colourOf(0x1A));
  EXPECT_EQ(ppu.lastRenderedScanline, -1);
  EXPECT_TRUE(frames.empty());
}

TEST_F(Picture, DeliveredFrameHasABlackBorder) {
  struct Case {
    bool clip;
    int control2;
    bool left, others;
  };
  for (const Case c : {Case{true, 0x1E, true, true}, Case{false, 0x1E, false, false},
                       Case{false, 0x1A, true, false}, Case{false, 0x1C, true, false}}) {
    frames.clear();
    ppu.clipToTvSize = c.clip;
    reg(0x2001, c.control2);
    renderFrame();
    ASSERT_EQ(frames.size(), 1u);
    const std::vector<uint32_t>& f = frames[0];
    const uint32_t black = 0x000000FF, bg = colourOf(0x21);
    EXPECT_EQ(f[100 * 256 + 7], c.left ? black : bg);
    EXPECT_EQ(f[100 * 256 + 8], bg);
    EXPECT_EQ(f[100 * 256 + 248], c.others ? black : bg);
    EXPECT_EQ(f[100 * 256 + 247], bg);
    EXPECT_EQ(f[7 * 256 + 100], c.others ? black : bg);
    EXPECT_EQ(f[8 * 256 + 100], bg);
    EXPECT_EQ(f[232 * 256 + 100], c.others ? black : bg);
    EXPECT_EQ(f[231 * 256 + 100], bg);
    for (int y : {8, 9, 230, 231}) {  // the edges of the first and last lines between the black ones
      EXPECT_EQ(f[y * 256], c.left ? black : bg) << y;
      EXPECT_EQ(f[y * 256 + 255], c.others ? black : bg) << y;
    }
  }
}

TEST_F(Picture, MonochromeBackgroundAndMissingReceiver) {
  nes.opts.onFrame = nullptr;
  struct Case {
    int control2;
    uint32_t value;
  };
  for (const Case c : {Case{0x01, 0x000000FF}, Case{0x21, 0x00FF00FF}, Case{0x41, 0xFF0000FF},
                       Case{0x81, 0x0000FFFF}, Case{0xE1, 0x000000FF}}) {
    reg(0x2001, c.control2);
    ppu.startFrame();
    EXPECT_EQ(at(100, 100), c.value);
    EXPECT_NO_THROW(ppu.endFrame());
  }
  // Monochrome keeps the emphasis and masks palette bytes to grey.
  EXPECT_EQ(ppu.palTable.currentEmph, 0);
  EXPECT_EQ(ppu.imgPalette[1], ppu.palTable.getEntry(0x16 & 0x20));
}

TEST_F(Picture, EmphasisFollowsControlRegister2) {
  reg(0x2001, 0x20);
  EXPECT_EQ(ppu.palTable.currentEmph, 1);
  EXPECT_EQ(ppu.imgPalette[1], 0x00198D);
  reg(0x2001, 0x00);
  EXPECT_EQ(ppu.imgPalette[1], 0x0019BC);
}

TEST_F(Picture, LightGunSeesWhitePixels) {
  ppu.buffer[50 * 256 + 60] = 0xFFFFFFFF;
  EXPECT_TRUE(ppu.isPixelWhite(60, 50));
  EXPECT_FALSE(ppu.isPixelWhite(61, 50));
}

TEST_F(Picture, DamagedStateThrowsInsteadOfReadingOutsideTables) {
  fillNameTable(0x2000, 1);
  reg(0x2001, 0x1E);
  ppu.ptTile[1].reset();
  EXPECT_THROW(renderFrame(), std::runtime_error);
  ppu.reset();
  reg(0x2001, 0x10);
  ppu.sprTile[3] = 300;
  ppu.sprY[3] = 50;
  ppu.sprX[3] = 50;
  EXPECT_THROW(renderFrame(), std::runtime_error);
}

TEST_F(PpuFixture, ResetGivesOwnTilesAndFreshState) {
  auto shared = std::make_shared<NesCore::TILE>();
  ppu.ptTile[5] = shared;
  ppu.scanline = 123;
  ppu.reset();
  EXPECT_NE(ppu.ptTile[5], shared);
  for (const auto& t : ppu.ptTile) ASSERT_NE(t, nullptr);
  EXPECT_EQ(ppu.scanline, 0);
  EXPECT_EQ(ppu.lastRenderedScanline, -1);
  EXPECT_EQ(ppu.currentMirroring, -1);
  EXPECT_EQ(ppu.nameTable.size(), 4u);
  EXPECT_EQ(ppu.nameTable[3].name, "Nt3");
  EXPECT_EQ(ppu.imgPalette[0], ppu.palTable.getEntry(0));
  // Each frame's priority record starts at 65 everywhere.
  ppu.pixrendered[1234] = 7;
  ppu.startFrame();
  EXPECT_EQ(ppu.pixrendered[1234], 65);
}

}  // namespace

// ---------------------------------------------------------------------------
// Our own 6502 programs, run on the whole console

namespace programs {

class PpuProgram : public ::testing::TestWithParam<const char*> {};

TEST_P(PpuProgram, Passes) {
  const std::string path = std::string(PELINOR_ASM_DIR) + "/" + GetParam() + ".nes";
  PelinorTest::TestRomRunner runner;
  PELINOR_NEEDS(PelinorTest::ReadTestFile(path), "test program not built at " << path << " (needs cc65)");
  ASSERT_TRUE(runner.loadFile(path)) << runner.lastError;
  const PelinorTest::TestRomResult r = runner.run(120);
  EXPECT_FALSE(r.crashed) << r.error;
  EXPECT_TRUE(r.passed()) << "code " << r.code << ": " << r.text;
}

INSTANTIATE_TEST_SUITE_P(Programs, PpuProgram, ::testing::Values("sprite0_hit", "mirroring_h", "mirroring_v"));

}  // namespace programs
