#include "core/video/PPU.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <numeric>
#include <stdexcept>
#include <string>

#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PixelVectors.h"

namespace NesCore {

namespace {

constexpr int SCREEN_PIXELS = 256 * 240;

std::string hex(int aValue) {
  char text[16];
  std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(aValue));
  return text;
}

[[noreturn]] void invalidVram(int address) { throw std::runtime_error("Invalid VRAM address: " + hex(address)); }

[[noreturn]] void fail(const std::string& aWhat, int aValue) {
  throw std::runtime_error(aWhat + std::to_string(aValue));
}

inline uint32_t pixelValue(int colour) { return (static_cast<uint32_t>(colour) << 8) | 0xFF; }

// The pattern tile at a table index, refusing indices outside the table and empty slots.
inline TILE& patternTile(const std::array<std::shared_ptr<TILE>, 512>& table, int index) {
  if (index < 0 || index >= 512) fail("Invalid pattern tile: ", index);
  TILE* t = table[index].get();
  if (!t) fail("Missing pattern tile: ", index);
  return *t;
}

// Palette offsets are 0, 4, 8 or 12; anything beyond would read past the 16 colours.
inline void checkPaletteOffset(int offset) {
  if (offset < 0 || offset > 12) fail("Invalid palette offset: ", offset);
}

inline void checkSprite(const PPU& p, int n) {
  if (p.sprTile[n] < 0 || p.sprTile[n] > 255) fail("Invalid sprite tile: ", p.sprTile[n]);
  checkPaletteOffset(p.sprCol[n]);
}

}  // namespace

PPU::PPU(NES* aOtherNes) : nes(aOtherNes) {
  currentMirroring = -1;
  showSpr0Hit = false;
  clipToTvSize = true;
  reset();
}

void PPU::reset() {
  vramMem.assign(0x8000, 0);
  spriteMem.assign(256, 0);
  attrib.fill(0);
  buffer.assign(SCREEN_PIXELS, 0);
  bgbuffer.assign(SCREEN_PIXELS, 0);
  pixrendered.assign(SCREEN_PIXELS, 0);
  lineMarked.fill(LINE_BUFFERED);
  pendingBgLines = unmarkedBgLines = 0;
  scantile.fill(nullptr);
  cachedRowsValid = false;
  sprX.fill(0);
  sprY.fill(0);
  sprTile.fill(0);
  sprCol.fill(0);
  vertFlip.fill(false);
  horiFlip.fill(false);
  bgPriority.fill(false);
  sprPalette.fill(0);
  imgPalette.fill(0);
  rowColoursValid = spriteRowColoursValid = false;
  for (auto& t : ptTile) t = std::make_shared<TILE>(nes->tileIds.Next());
  ntable1.fill(0);
  nameTable.clear();
  for (int i = 0; i < 4; i++) nameTable.emplace_back(32, 32, "Nt" + std::to_string(i));
  vramMirrorTableCache.resize(0x8000);
  std::iota(vramMirrorTableCache.begin(), vramMirrorTableCache.end(), 0);
  vramMirrorTable = vramMirrorTableCache;
  startFrameLine.fill(0);

  vramAddress = vramTmpAddress = vramBufferedReadValue = sramAddress = 0;
  firstWrite = true;
  currentMirroring = -1;
  scanlineAlreadyRendered = requestEndFrame = nmiOk = dummyCycleToggle = validTileData = hitSpr0 = false;
  nmiCounter = scanline = curX = spr0HitX = spr0HitY = 0;
  lastRenderedScanline = -1;
  f_nmiOnVblank = f_spriteSize = f_bgPatternTable = f_spPatternTable = f_addrInc = f_nTblAddress = 0;
  f_color = f_spVisibility = f_bgVisibility = f_spClipping = f_bgClipping = f_dispType = 0;
  cntFV = cntV = cntH = cntVT = cntHT = 0;
  regFV = regV = regH = regVT = regHT = regFH = regS = 0;
  curNt = 0;

  palTable = PALETTETABLE();
  palTable.loadNTSCPalette();

  triggerRendering();
  updateControlReg2(0);
}

// ---------------------------------------------------------------------------
// Mirroring

void PPU::defineMirrorRegion(int fromStart, int toStart, int size) {
  const int limit = static_cast<int>(vramMirrorTable.size());
  if (fromStart < 0 || toStart < 0 || size < 0 || fromStart + size > limit || toStart + size > limit)
    throw std::runtime_error("Invalid mirror region: " + hex(fromStart) + " -> " + hex(toStart));
  for (int i = 0; i < size; i++) vramMirrorTable[fromStart + i] = static_cast<uint16_t>(toStart + i);
}

void PPU::setMirroring(int mirroring) {
  if (mirroring == currentMirroring) return;
  currentMirroring = mirroring;
  triggerRendering();

  // Which logical table's cells each logical table uses (0 = 0x2000 ... 3 = 0x2C00).
  std::array<int, 4> source;
  switch (mirroring) {
    case ROM::VERTICAL_MIRRORING:
      ntable1 = {0, 1, 0, 1};
      source = {0, 1, 0, 1};
      break;
    case ROM::HORIZONTAL_MIRRORING:
      ntable1 = {0, 0, 1, 1};
      source = {0, 0, 2, 2};
      break;
    case ROM::SINGLESCREEN_MIRRORING:
      ntable1 = {0, 0, 0, 0};
      source = {0, 0, 0, 0};
      break;
    case ROM::SINGLESCREEN_MIRRORING2:
      ntable1 = {1, 1, 1, 1};
      source = {1, 1, 1, 1};
      break;
    default:  // four screens, each logical table its own
      ntable1 = {0, 1, 2, 3};
      source = {0, 1, 2, 3};
      break;
  }

  // The whole table is rebuilt (mappers switch mirroring several times a frame, so
  // this is a few straight fills rather than region by region):
  // patterns and palette as they are; the name tables by kind; 0x3000-0x3EFF as
  // 0x2000-0x2EFF; every palette mirror above 0x3F1F; the upper 16 KB as the lower.
  // Every mirror leads to the cell its source address uses, so a name-table byte reads
  // back the same through any of its mirrors.
  uint16_t* t = vramMirrorTable.data();
  for (int a = 0; a < 0x2000; a++) t[a] = static_cast<uint16_t>(a);
  for (int k = 0; k < 4; k++) {
    const int from = 0x2000 + k * 0x400, to = 0x2000 + source[k] * 0x400;
    for (int i = 0; i < 0x400; i++) t[from + i] = static_cast<uint16_t>(to + i);
  }
  std::memcpy(t + 0x3000, t + 0x2000, 0xF00 * sizeof(uint16_t));
  for (int a = 0x3F00; a < 0x4000; a++) t[a] = static_cast<uint16_t>(0x3F00 | (a & 0x1F));
  std::memcpy(t + 0x4000, t, 0x4000 * sizeof(uint16_t));
}

// ---------------------------------------------------------------------------
// Registers

void PPU::updateControlReg1(int value) {
  triggerRendering();
  f_nmiOnVblank = (value >> 7) & 1;
  f_spriteSize = (value >> 5) & 1;
  f_bgPatternTable = (value >> 4) & 1;
  f_spPatternTable = (value >> 3) & 1;
  f_addrInc = (value >> 2) & 1;
  f_nTblAddress = value & 3;
  regS = (value >> 4) & 1;
  regV = (value >> 1) & 1;
  regH = value & 1;
}

void PPU::updateControlReg2(int value) {
  triggerRendering();
  f_color = (value >> 5) & 7;
  f_spVisibility = (value >> 4) & 1;
  f_bgVisibility = (value >> 3) & 1;
  f_spClipping = (value >> 2) & 1;
  f_bgClipping = (value >> 1) & 1;
  f_dispType = value & 1;
  if (f_dispType == 0) palTable.setEmphasis(f_color);
  updatePalettes();
}

void PPU::setStatusFlag(int flag, bool value) {
  if (flag < 0 || flag > 7) fail("Invalid status flag: ", flag);
  const int m = 1 << flag;
  int& status = nes->cpu->mem[0x2002];
  status = (status & (255 - m)) | (value ? m : 0);
}

int PPU::readStatusRegister() {
  const int tmp = nes->cpu->mem[0x2002];
  firstWrite = true;
  setStatusFlag(STATUS_VBLANK, false);
  return tmp;
}

void PPU::writeSRAMAddress(int address) { sramAddress = address; }

int PPU::sramLoad() {
  if (sramAddress < 0 || sramAddress > 255) fail("Invalid sprite memory address: ", sramAddress);
  return spriteMem[sramAddress];
}

void PPU::sramWrite(int value) {
  if (sramAddress < 0 || sramAddress > 255) fail("Invalid sprite memory address: ", sramAddress);
  spriteMem[sramAddress] = value;
  spriteRamWriteUpdate(sramAddress, value);
  sramAddress = (sramAddress + 1) % 256;
}

void PPU::sramDMA(int value) {
  const std::vector<int>& mem = nes->cpu->mem;
  const long long base = static_cast<long long>(value) * 256;
  if (base < 0 || base + 256 > static_cast<long long>(mem.size())) fail("Invalid sprite DMA page: ", value);
  if (sramAddress < 0) fail("Invalid sprite memory address: ", sramAddress);
  // All 256 bytes of the page, written from the sprite address on and wrapping at the
  // end of sprite memory; the address ends where it started.
  if (sramAddress > 255) fail("Invalid sprite memory address: ", sramAddress);
  for (int i = 0; i < 256; i++) {
    const int a = (sramAddress + i) & 0xFF;
    const int b = mem[static_cast<size_t>(base) + i];
    spriteMem[a] = b;
    spriteRamWriteUpdate(a, b);
  }
  nes->cpu->haltCycles(513);
}

void PPU::spriteRamWriteUpdate(int address, int value) {
  if (address < 0 || address > 255) fail("Invalid sprite memory address: ", address);
  const int n = address / 4;
  if (n == 0) checkSprite0(scanline - 20);
  switch (address % 4) {
    case 0: sprY[n] = value; break;
    case 1: sprTile[n] = value; break;
    case 2:
      vertFlip[n] = (value & 0x80) != 0;
      horiFlip[n] = (value & 0x40) != 0;
      bgPriority[n] = (value & 0x20) != 0;
      sprCol[n] = (value & 3) << 2;
      break;
    default: sprX[n] = value; break;
  }
}

void PPU::scrollWrite(int value) {
  triggerRendering();
  if (firstWrite) {
    regHT = (value >> 3) & 31;
    regFH = value & 7;
  } else {
    regVT = (value >> 3) & 31;
    regFV = value & 7;
  }
  firstWrite = !firstWrite;
}

void PPU::writeVRAMAddress(int address) {
  if (firstWrite) {
    regFV = (address >> 4) & 3;
    regV = (address >> 3) & 1;
    regH = (address >> 2) & 1;
    regVT = (regVT & 7) | ((address & 3) << 3);
  } else {
    triggerRendering();
    regVT = (regVT & 0x18) | ((address >> 5) & 7);
    regHT = address & 31;
    cntFV = regFV;
    cntV = regV;
    cntH = regH;
    cntVT = regVT;
    cntHT = regHT;
    checkSprite0(scanline - 20);
  }
  const bool second = !firstWrite;
  firstWrite = !firstWrite;
  cntsToAddress();
  // The second write puts the new address on the picture unit's bus.
  if (second && nes->mmap) nes->mmap->latchAccess(vramAddress & 0x3FFF);
}

int PPU::vramLoad() {
  cntsToAddress();
  regsToAddress();
  int result;
  if (vramAddress >= 0x3F00) {
    // Palette reads come straight back; the read buffer takes the name-table byte that
    // lies under the palette ($2F00-$2FFF through the mirrors).
    result = mirroredLoad(vramAddress);
    vramBufferedReadValue = mirroredLoad(vramAddress - 0x1000);
  } else {
    result = vramBufferedReadValue;
    if (vramAddress < 0x2000) {
      vramBufferedReadValue = vramMem[vramAddress];
    } else {
      vramBufferedReadValue = mirroredLoad(vramAddress);
    }
  }
  vramAddress += f_addrInc == 1 ? 32 : 1;
  cntsFromAddress();
  regsFromAddress();
  // The incremented address is on the bus now.
  if (nes->mmap) nes->mmap->latchAccess(vramAddress & 0x3FFF);
  return result;
}

void PPU::vramWrite(int value) {
  triggerRendering();
  cntsToAddress();
  regsToAddress();
  if (vramAddress >= 0x2000) {
    mirroredWrite(vramAddress, value);
  } else if (!nes->rom || nes->rom->vromCount == 0) {
    // Pattern memory is writable only as character RAM; character ROM stays as it is.
    writeMem(vramAddress, value);
  }
  vramAddress += f_addrInc == 1 ? 32 : 1;
  regsFromAddress();
  cntsFromAddress();
  if (nes->mmap) nes->mmap->latchAccess(vramAddress & 0x3FFF);
}

int PPU::mirroredLoad(int address) {
  if (address < 0 || address >= static_cast<int>(vramMirrorTable.size())) invalidVram(address);
  const int target = vramMirrorTable[address];
  if (target >= static_cast<int>(vramMem.size())) invalidVram(target);
  return vramMem[target];
}

void PPU::mirroredWrite(int address, int value) {
  if (address < 0 || address >= static_cast<int>(vramMirrorTable.size())) invalidVram(address);
  const int target = (address >= 0x3F00 && address <= 0x3F1F) ? address : vramMirrorTable[address];
  if (target >= 0x3F00 && target <= 0x3F1F && (target & 3) == 0) {
    // The background colour entries of both palette halves are one cell, whichever
    // mirror the write came through.
    writeMem(0x3F00 | (target & 0x0C), value);
    writeMem(0x3F10 | (target & 0x0C), value);
  } else {
    writeMem(target, value);
  }
}

void PPU::writeMem(int address, int value) {
  if (address < 0 || address >= static_cast<int>(vramMem.size())) invalidVram(address);
  vramMem[address] = value;
  if (address < 0x2000) {
    patternWrite(address, value);
  } else if (address < 0x3000) {
    const int rel = address - 0x2000;
    const int logical = rel >> 10;
    const int offset = rel & 0x3FF;
    if (offset < 0x3C0)
      nameTableWrite(ntable1[logical], offset, value);
    else
      attribTableWrite(ntable1[logical], offset - 0x3C0, value);
  } else if (address >= 0x3F00 && address <= 0x3F1F) {
    updatePalettes();
  }
}

void PPU::regsToAddress() {
  vramTmpAddress = ((regFV & 7) << 12) | ((regV & 1) << 11) | ((regH & 1) << 10) | ((regVT & 31) << 5) | (regHT & 31);
}

void PPU::cntsToAddress() {
  vramAddress = ((cntFV & 7) << 12) | ((cntV & 1) << 11) | ((cntH & 1) << 10) | ((cntVT & 31) << 5) | (cntHT & 31);
}

void PPU::regsFromAddress() {
  regFV = (vramTmpAddress >> 12) & 7;
  regV = (vramTmpAddress >> 11) & 1;
  regH = (vramTmpAddress >> 10) & 1;
  regVT = (vramTmpAddress >> 5) & 31;
  regHT = vramTmpAddress & 31;
}

// Fine vertical keeps two bits, so the counters stay within 0x0000-0x3FFF.
void PPU::cntsFromAddress() {
  cntFV = (vramAddress >> 12) & 3;
  cntV = (vramAddress >> 11) & 1;
  cntH = (vramAddress >> 10) & 1;
  cntVT = (vramAddress >> 5) & 31;
  cntHT = vramAddress & 31;
}

void PPU::patternWrite(int address, int value) {
  if (address < 0 || address >= 0x2000) invalidVram(address);
  TILE& tile = patternTile(ptTile, address >> 4);
  const int r = address & 15;
  if (r < 8)
    tile.setScanline(r, value, vramMem[address + 8], true);
  else
    tile.setScanline(r - 8, vramMem[address - 8], value, true);
}

void PPU::nameTableWrite(int index, int address, int value) {
  if (index < 0 || index >= static_cast<int>(nameTable.size())) fail("Invalid name table: ", index);
  std::vector<int>& tiles = nameTable[index].tile;
  if (address < 0 || address >= static_cast<int>(tiles.size())) fail("Invalid name table offset: ", address);
  tiles[address] = value;
  checkSprite0(scanline - 20);
}

void PPU::attribTableWrite(int index, int address, int value) {
  if (index < 0 || index >= static_cast<int>(nameTable.size())) fail("Invalid name table: ", index);
  nameTable[index].writeAttrib(address, value);
}

void PPU::updatePalettes() {
  const int mask = f_dispType == 1 ? 0x20 : 0x3F;
  std::array<int, 16> img, spr;
  for (int i = 0; i < 16; i++) {
    img[i] = palTable.getEntry(vramMem[0x3F00 + i] & mask);
    spr[i] = palTable.getEntry(vramMem[0x3F10 + i] & mask);
  }
  if (spr != sprPalette) {
    sprPalette = spr;
    spriteRowColoursValid = false;
  }
  if (img == imgPalette) return;
  // Lines drawn but not yet composed keep the colours they were drawn with.
  if (pendingBgLines > 0)
    for (int l = 0; l < 240; l++)
      if (lineMarked[static_cast<size_t>(l)] == LINE_PENDING || lineMarked[static_cast<size_t>(l)] == LINE_MARKED)
        bufferBgLine(l);
  imgPalette = img;
  rowColoursValid = false;
}

// ---------------------------------------------------------------------------
// Timing

void PPU::endScanline() {
  const bool bg = f_bgVisibility == 1;
  const bool sp = f_spVisibility == 1;
  switch (scanline) {
    case 19:
      if (dummyCycleToggle) {
        curX = 1;
        dummyCycleToggle = false;
      }
      break;
    case 20:
      // Pre-render line: vertical blank ends, the first picture line is fetched.
      setStatusFlag(STATUS_VBLANK, false);
      setStatusFlag(STATUS_SPRITE0HIT, false);
      hitSpr0 = false;
      spr0HitX = -1;
      spr0HitY = -1;
      if (bg || sp) {
        cntFV = regFV;
        cntV = regV;
        cntH = regH;
        cntVT = regVT;
        cntHT = regHT;
        if (bg) renderBgScanline(false, 0);
        if (bg && sp) checkSprite0(0);
        if (nes->mmap) nes->mmap->clockIrqCounter();
      }
      break;
    case 261:
      setStatusFlag(STATUS_VBLANK, true);
      requestEndFrame = true;
      nmiCounter = 9;
      scanline = -1;
      break;
    default:
      if (scanline >= 21 && scanline <= 260) {
        const int line = scanline - 20;
        if (bg) {
          if (!scanlineAlreadyRendered) {
            cntHT = regHT;
            cntH = regH;
            renderBgScanline(true, line);
          }
          scanlineAlreadyRendered = false;
          if (!hitSpr0 && sp) {
            const int h = f_spriteSize == 0 ? 8 : 16;
            const long long y = sprY[0];
            if (sprX[0] >= -7 && sprX[0] <= 255 && y + 1 <= line && y + h + 1 >= line && checkSprite0(line))
              hitSpr0 = true;
          }
        }
        if ((bg || sp) && nes->mmap) nes->mmap->clockIrqCounter();
      }
      break;
  }
  scanline++;
  regsToAddress();
  cntsToAddress();
}

void PPU::startVBlank(bool aIsSkip) {
  nes->cpu->requestIrq(CPU::IRQ_NMI);
  if (lastRenderedScanline < -1 || lastRenderedScanline > 239)
    fail("Invalid last rendered line: ", lastRenderedScanline);
  if (lastRenderedScanline <= 238) renderFramePartially(lastRenderedScanline + 1, 240 - lastRenderedScanline);
  // Lines not laid (the background hidden when their batch came) are marked all the same.
  markHeldLines();
  if (!aIsSkip) endFrame();
  lastRenderedScanline = -1;
}

void PPU::triggerRendering() {
  if (scanline >= 21 && scanline <= 260) {
    if (lastRenderedScanline < -1 || lastRenderedScanline > 239)
      fail("Invalid last rendered line: ", lastRenderedScanline);
    renderFramePartially(lastRenderedScanline + 1, scanline - lastRenderedScanline - 21);
    lastRenderedScanline = scanline - 21;
  }
}

bool PPU::isPixelWhite(int x, int y) {
  if (x < 0 || x > 255 || y < 0 || y > 239)
    throw std::runtime_error("Invalid pixel position: " + std::to_string(x) + "," + std::to_string(y));
  triggerRendering();
  return buffer[y * 256 + x] == 0xFFFFFFFFu;
}

// ---------------------------------------------------------------------------
// Rendering

namespace {
// The picture filled with the backdrop and the priority record with 65 (no sprite, no
// background), 8 pixels at a time; on x86 also compiled for AVX2 (see composeLine).
PELINOR_VECTOR_CLONES void fillPicture(uint32_t* aPicture, uint16_t* aRecord, uint32_t aBackdrop) {
  const Pixels8 backdrop = Pixels8{} + static_cast<int32_t>(aBackdrop);
  const Marks8 none = Marks8{} + static_cast<int16_t>(65);
  for (int i = 0; i < SCREEN_PIXELS; i += 8) {
    std::memcpy(aPicture + i, &backdrop, sizeof backdrop);
    store8(aRecord + i, none);
  }
}
}  // namespace

void PPU::startFrame() {
  uint32_t bg;
  if (f_dispType == 0) {
    bg = pixelValue(imgPalette[0]);
  } else {
    switch (f_color) {
      case 1: bg = 0x00FF00FF; break;
      case 2: bg = 0xFF0000FF; break;
      case 4: bg = 0x0000FFFF; break;
      default: bg = 0x000000FF; break;
    }
  }
  startFrameLine.fill(bg);
  fillPicture(buffer.data(), pixrendered.data(), bg);
  lineMarked.fill(LINE_NONE);
  pendingBgLines = unmarkedBgLines = 0;
}

namespace {

// A background line: each tile row goes with the colours of its palette straight to its
// place in the background buffer, shifted by the fine horizontal scroll. The first line of
// the frame also goes into the picture, through a line of colours: 8 pixels per tile at fixed
// positions, then that line, shifted, laid over the picture. A colour is never 0 (its low
// byte is 0xFF), so 0 marks a transparent pixel; the 8 entries past the 32 tiles stay 0, so
// the second pass always covers the 256 pixels of the target line. The pixels go as vectors
// with branch-free selects: opaque and transparent pixels alternate unpredictably.
constexpr int LINE_TILES = 32;
constexpr int LINE_PIXELS = LINE_TILES * 8;

// For each index of 4 pixels, the marks of its opaque ones (0x100) in four 16-bit lanes.
constexpr std::array<uint64_t, 256> ROW_MARKS = [] {
  std::array<uint64_t, 256> t{};
  for (int i = 0; i < 256; i++)
    for (int k = 0; k < 4; k++)
      if ((i >> (2 * k)) & 3) t[static_cast<size_t>(i)] |= uint64_t{0x100} << (16 * k);
  return t;
}();

// Puts one tile row (its packed pixels) into dst, 8 colours of its palette's table of
// 4-pixel colour rows; with pri, marks its opaque pixels in the priority record there.
inline void drawTileRow(uint32_t* dst, uint16_t* pri, unsigned packedRow, const uint32_t* table) {
  const unsigned lo = packedRow & 0xFF, hi = packedRow >> 8;
  store4(dst, load4(table + lo * 4));
  store4(dst + 4, load4(table + hi * 4));
  if (pri) {
    const uint64_t marks[2] = {ROW_MARKS[lo], ROW_MARKS[hi]};
    Marks8 m;
    std::memcpy(&m, marks, sizeof m);
    store8(pri, load8(pri) | m);
  }
}

// The same for a palette offset that is no multiple of 4 (only a snapshot can bring one),
// from the 16 colours, each in all four lanes, by selects.
inline void drawTileRowAt(uint32_t* dst, uint16_t* pri, const uint8_t* row, const Pixels4* colours) {
  const Pixels4 c1 = colours[1], c2 = colours[2], c3 = colours[3];
  const Marks8 w = loadRowWords(row);
  const Pixels4 a = widenLow(w), b = widenHigh(w);
  store4(dst, (c1 & (a == 1)) | (c2 & (a == 2)) | (c3 & (a == 3)));
  store4(dst + 4, (c1 & (b == 1)) | (c2 & (b == 2)) | (c3 & (b == 3)));
  if (pri) store8(pri, load8(pri) | ((w != 0) & 0x100));
}

// Pixels fh to fh + 255 of the line go to the 256 pixels of the background line and of the
// picture, 8 at a time, and the opaque ones are marked in the priority record. Only marked
// pixels of the background buffer are ever read (when the frame is composed, and the marks
// start anew with each frame), so the transparent ones are stored as they are; the picture
// keeps what it has under them.
inline void drawBgLine(const uint32_t* line, int fh, uint32_t* background, uint32_t* picture, uint16_t* pri) {
  const uint32_t* colour = line + fh;
  for (int x = 0; x < 256; x += 8) {
    const Pixels4 v0 = load4(colour + x), v1 = load4(colour + x + 4);
    const Pixels4 clear0 = v0 == 0, clear1 = v1 == 0;
    store4(background + x, v0);
    store4(background + x + 4, v1);
    store4(picture + x, v0 | (load4(picture + x) & clear0));
    store4(picture + x + 4, v1 | (load4(picture + x + 4) & clear1));
    store8(pri + x, load8(pri + x) | (~narrow(clear0, clear1) & 0x100));
  }
}

// The marks of one tile row's opaque pixels, ORed into the priority record there.
inline void markTileRow(uint16_t* pri, unsigned packedRow) {
  const uint64_t marks[2] = {ROW_MARKS[packedRow & 0xFF], ROW_MARKS[packedRow >> 8]};
  Marks8 m;
  std::memcpy(&m, marks, sizeof m);
  store8(pri, load8(pri) | m);
}

// A held background line's tile rows, each at its place shifted by the fine scroll: the
// first tile only partly, and the last fh pixels of the line, past the tiles, not at all
// (as a line drawn into bgbuffer). Transparent rows are taken too: they draw and mark
// nothing, and a branch on them would be hard to predict.
template <typename Row, typename Part>
inline void forEachHeldRow(const PPU::BgLine& aLine, Row aRow, Part aPart) {
  const int fh = aLine.fh;
  int i0 = 0;
  if (fh > 0) {
    i0 = 1;
    aPart(aLine.rows[0], aLine.palettes[0], fh);
  }
  for (int i = i0; i < LINE_TILES; i++)
    aRow(aLine.rows[static_cast<size_t>(i)], aLine.palettes[static_cast<size_t>(i)], i * 8 - fh);
}

// The marks of the pixels fh to 7 of a tile row, at the start of the line.
inline void markPartRow(uint16_t* pri, unsigned packedRow, int fh) {
  const uint64_t marks[2] = {ROW_MARKS[packedRow & 0xFF], ROW_MARKS[packedRow >> 8]};
  uint16_t m[8];
  std::memcpy(m, marks, sizeof m);
  for (int x = fh; x < 8; x++) pri[x - fh] |= m[x];
}

// A held line's opaque pixels laid over the picture line, from the tables of 4-pixel colour
// rows (a colour is never 0, so 0 is a transparent pixel that keeps the picture's); with
// Mark, also marked in the priority record of the line.
template <bool Mark>
inline void layBgLine(uint32_t* picture, uint16_t* pri, const PPU::BgLine& aLine, const uint32_t* tables) {
  forEachHeldRow(
      aLine,
      [&](unsigned row, unsigned palette, int at) {
        const uint32_t* t = tables + static_cast<size_t>(palette) * 256 * 4;
        uint32_t* dst = picture + at;
        const Pixels4 v0 = load4(t + (row & 0xFF) * 4), v1 = load4(t + (row >> 8) * 4);
        const Pixels4 clear0 = v0 == 0, clear1 = v1 == 0;
        store4(dst, v0 | (load4(dst) & clear0));
        store4(dst + 4, v1 | (load4(dst + 4) & clear1));
        if constexpr (Mark) store8(pri + at, load8(pri + at) | (~narrowMasks(clear0, clear1) & 0x100));
      },
      [&](unsigned row, unsigned palette, int fh) {
        uint32_t part[8];
        drawTileRow(part, nullptr, row, tables + static_cast<size_t>(palette) * 256 * 4);
        for (int x = fh; x < 8; x++)
          if (part[x] != 0) picture[x - fh] = part[x];
        if constexpr (Mark) markPartRow(pri, row, fh);
      });
}

// The marks of a held line's opaque pixels.
inline void markHeldLine(uint16_t* pri, const PPU::BgLine& aLine) {
  forEachHeldRow(
      aLine, [&](unsigned row, unsigned, int at) { markTileRow(pri + at, row); },
      [&](unsigned row, unsigned, int fh) { markPartRow(pri, row, fh); });
}

// Whether picture pixel x of a held line is an opaque background pixel.
inline bool heldOpaque(const PPU::BgLine& aLine, int x) {
  const int source = x + aLine.fh;  // pixels past the 32 tiles are not drawn
  return source < LINE_PIXELS && ((aLine.rows[static_cast<size_t>(source >> 3)] >> (2 * (source & 7))) & 3) != 0;
}

// One picture line of 256 pixels: where the priority record marks an opaque background
// pixel, the background buffer's pixel. On x86 also compiled for AVX2, taken when the
// processor has it (8 pixels per instruction instead of 4; the same results).
PELINOR_VECTOR_CLONES void composeLine(uint32_t* dst, const uint32_t* src, const uint16_t* pri) {
  for (int i = 0; i < 256; i += 8) {
    const Pixels8 opaque = __builtin_convertvector((load8(pri + i) & static_cast<int16_t>(0xFF00)) != 0, Pixels8);
    Pixels8 b, p;
    std::memcpy(&b, src + i, sizeof b);
    std::memcpy(&p, dst + i, sizeof p);
    p = (b & opaque) | (p & ~opaque);
    std::memcpy(dst + i, &p, sizeof p);
  }
}

// The name table for a run of tiles: its cells are read by position without further checks.
const NAMETABLE& tilesOf(const std::vector<NAMETABLE>& aTables, int aIndex) {
  const NAMETABLE& t = aTables[static_cast<size_t>(aIndex)];
  if (t.width != 32 || t.tile.size() < 1024 || t.attrib.size() < 1024) fail("Invalid name table size: ", aIndex);
  return t;
}

}  // namespace

void PPU::cacheTileRows() {
#if defined(__SSE2__)
  // Eight tiles' 8 rows at a time, turned into 8 fine rows of eight tiles by interleaving.
  __m128i any = _mm_setzero_si128();
  for (size_t b = 0; b < LINE_TILES; b += 8) {
    __m128i a[8];
    for (size_t j = 0; j < 8; j++) {
      a[j] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(scantile[b + j]->packed.data()));
      any = _mm_or_si128(any, a[j]);
    }
    const __m128i t0 = _mm_unpacklo_epi16(a[0], a[1]), t1 = _mm_unpackhi_epi16(a[0], a[1]);
    const __m128i t2 = _mm_unpacklo_epi16(a[2], a[3]), t3 = _mm_unpackhi_epi16(a[2], a[3]);
    const __m128i t4 = _mm_unpacklo_epi16(a[4], a[5]), t5 = _mm_unpackhi_epi16(a[4], a[5]);
    const __m128i t6 = _mm_unpacklo_epi16(a[6], a[7]), t7 = _mm_unpackhi_epi16(a[6], a[7]);
    const __m128i u0 = _mm_unpacklo_epi32(t0, t2), u1 = _mm_unpackhi_epi32(t0, t2);
    const __m128i u2 = _mm_unpacklo_epi32(t1, t3), u3 = _mm_unpackhi_epi32(t1, t3);
    const __m128i u4 = _mm_unpacklo_epi32(t4, t6), u5 = _mm_unpackhi_epi32(t4, t6);
    const __m128i u6 = _mm_unpacklo_epi32(t5, t7), u7 = _mm_unpackhi_epi32(t5, t7);
    const __m128i rows[8] = {_mm_unpacklo_epi64(u0, u4), _mm_unpackhi_epi64(u0, u4), _mm_unpacklo_epi64(u1, u5),
                             _mm_unpackhi_epi64(u1, u5), _mm_unpacklo_epi64(u2, u6), _mm_unpackhi_epi64(u2, u6),
                             _mm_unpacklo_epi64(u3, u7), _mm_unpackhi_epi64(u3, u7)};
    for (size_t r = 0; r < 8; r++) _mm_storeu_si128(reinterpret_cast<__m128i*>(cachedRows[r].data() + b), rows[r]);
  }
  uint16_t used[8];
  _mm_storeu_si128(reinterpret_cast<__m128i*>(used), any);
  for (size_t r = 0; r < 8; r++) cachedRowUsed[r] = used[r] != 0 ? 1 : 0;
#else
  std::array<unsigned, 8> any{};
  for (size_t i = 0; i < scantile.size(); i++) {
    const TILE& t = *scantile[i];
    for (size_t r = 0; r < 8; r++) {
      cachedRows[r][i] = t.packed[r];
      any[r] |= t.packed[r];
    }
  }
  for (size_t r = 0; r < 8; r++) cachedRowUsed[r] = any[r] != 0 ? 1 : 0;
#endif
  unsigned odd = 0;
  for (size_t i = 0; i < LINE_TILES; i++) {
    cachedPalettes[i] = static_cast<uint8_t>(attrib[i] >> 2);
    odd |= static_cast<unsigned>(attrib[i]) & 3;
  }
  cachedOddOffsets = odd != 0;
  cachedRowsValid = true;
}

void PPU::buildRowColours() {
  TILE::buildRowColours(imgPalette.data(), rowColours.data());
  rowColoursValid = true;
}

void PPU::bufferBgLine(int scan) {
  if (scan < 0 || scan >= 240) fail("Invalid background line: ", scan);
  const size_t l = static_cast<size_t>(scan);
  uint32_t* const background = bgbuffer.data() + l * 256;
  const uint32_t* const tables = rowColours.data();
  forEachHeldRow(
      bgLines[l],
      [&](unsigned row, unsigned palette, int at) {
        drawTileRow(background + at, nullptr, row, tables + static_cast<size_t>(palette) * 256 * 4);
      },
      [&](unsigned row, unsigned palette, int fh) {
        uint32_t part[8];
        drawTileRow(part, nullptr, row, tables + static_cast<size_t>(palette) * 256 * 4);
        for (int x = fh; x < 8; x++) background[x - fh] = part[x];
      });
  if (lineMarked[l] == LINE_PENDING) {
    markHeldLine(pixrendered.data() + l * 256, bgLines[l]);
    unmarkedBgLines--;
  }
  if (lineMarked[l] == LINE_PENDING || lineMarked[l] == LINE_MARKED) pendingBgLines--;
  lineMarked[l] = LINE_BUFFERED;
}

void PPU::markHeldLines() {
  if (unmarkedBgLines == 0) return;
  for (size_t l = 0; l < 240; l++) {
    if (lineMarked[l] != LINE_PENDING) continue;
    markHeldLine(pixrendered.data() + l * 256, bgLines[l]);
    lineMarked[l] = LINE_MARKED;
  }
  unmarkedBgLines = 0;
}

void PPU::badNameTableSelect(int select) { fail("Invalid name table select: ", select); }
void PPU::badNameTable(int nt) { fail("Invalid name table: ", nt); }

void PPU::renderBgScanline(bool isBgbuffer, int scan) {
  cntHT = regHT;
  cntH = regH;
  curNt = physicalNameTable(cntV, cntH);
  const int baseTile = regS == 1 ? 256 : 0;

  if (scan < 240 && scan >= cntFV) {
    // The scroll counters are checked once per line; the cells and tiles they lead to then
    // lie within their tables.
    if (cntFV < 0 || cntFV > 7) fail("Invalid fine vertical scroll: ", cntFV);
    if (regFH < 0 || regFH > 7) fail("Invalid fine horizontal scroll: ", regFH);
    if (cntHT < 0 || cntHT > 31) fail("Invalid coarse horizontal scroll: ", cntHT);
    if (cntVT < 0 || cntVT > 31) fail("Invalid coarse vertical scroll: ", cntVT);
    const int vt = cntVT, v = cntV, rowOffset = cntFV * 8;
    const size_t lineStart = static_cast<size_t>(scan) * 256;
    uint16_t* pri = pixrendered.data() + lineStart;

    // The 32 tiles of the line and their palette offsets: the cached row, or fetched from
    // the name tables into it (32 tiles from cntHT on cross into the next table once). The
    // cached row keeps its tiles' packed rows for all 8 fine rows, and whether each fine row
    // has an opaque pixel; a tile changes only after triggerRendering, which ends the cache.
    const size_t rowIndex = static_cast<size_t>(cntFV);
    const int ht0 = cntHT, h1 = cntH ^ 1;
    if (!validTileData) {
      const NAMETABLE* table = &tilesOf(nameTable, curNt);
      for (int i = 0, ht = ht0; i < LINE_TILES; i++, ht++) {
        if (ht == 32) {
          ht = 0;
          table = &tilesOf(nameTable, physicalNameTable(v, h1));
        }
        const size_t cell = static_cast<size_t>(ht + vt * 32);
        const int index = baseTile + table->tile[cell];
        const TILE* t = &patternTile(ptTile, index);
        if (scantile[i].get() != t) scantile[i] = ptTile[static_cast<size_t>(index)];
        const int a = table->attrib[cell];
        checkPaletteOffset(a);
        attrib[i] = a;
      }
      cacheTileRows();
    } else if (!cachedRowsValid) {
      for (int i = 0; i < LINE_TILES; i++) {
        if (!scantile[i]) fail("Missing cached tile: ", i);
        checkPaletteOffset(attrib[i]);
      }
      cacheTileRows();
    }
    const std::array<uint16_t, LINE_TILES>& packedRows = cachedRows[rowIndex];
    // The background colours: per palette, a table of the colours of any 4 pixels.
    if ((cachedRowUsed[rowIndex] != 0 || !isBgbuffer) && !rowColoursValid)
      buildRowColours();
    const std::array<int, 32>& offsets = attrib;
    const auto rowOf = [&](int i) { return scantile[static_cast<size_t>(i)]->pix.data() + rowOffset; };
    // One tile row to dst (and its marks to pri, when given).
    const auto draw = [&](uint32_t* dst, uint16_t* marks, int i) {
      const int offset = offsets[i];
      if ((offset & 3) == 0) {
        drawTileRow(dst, marks, packedRows[i], rowColours.data() + static_cast<size_t>(offset >> 2) * 256 * 4);
      } else {
        Pixels4 colours[16];
        for (int k = 0; k < 16; k++) colours[k] = splat4(pixelValue(imgPalette[k]));
        drawTileRowAt(dst, marks, rowOf(i), colours + offset);
      }
    };

    const int fh = regFH;
    uint32_t* const background = bgbuffer.data() + lineStart;
    if (isBgbuffer) {
      // A line drawn after the first: nothing to do for a transparent row. Otherwise, the
      // usual way (every palette offset a multiple of 4, the line not drawn before in this
      // frame), the line's rows are held and their opaque pixels marked; the colours go to
      // the picture when the line's batch is composed. Else the tile rows go into the
      // background buffer, at their places shifted by the fine scroll; a transparent row
      // leaves the buffer and the marks as they are (only marked pixels of the buffer are
      // ever read, so what the last fh pixels, past the tiles, hold does not matter either).
      const bool any = cachedRowUsed[rowIndex] != 0;
      const bool odd = cachedOddOffsets;
      uint8_t& state = lineMarked[static_cast<size_t>(scan)];
      if (any && odd == 0 && state == LINE_NONE) {
        BgLine& held = bgLines[static_cast<size_t>(scan)];
        held.rows = packedRows;
        held.palettes = cachedPalettes;
        held.fh = fh;
        state = LINE_PENDING;
        pendingBgLines++;
        unmarkedBgLines++;
      } else if (any) {
        if (state != LINE_NONE && state != LINE_BUFFERED) bufferBgLine(scan);
        int i0 = 0;
        if (fh > 0) {
          // The first tile, partly left of the line.
          i0 = 1;
          if (packedRows[0] != 0) {
            uint32_t part[8];
            uint16_t marks[8] = {};
            draw(part, marks, 0);
            for (int x = fh; x < 8; x++) {
              background[x - fh] = part[x];
              pri[x - fh] |= marks[x];
            }
          }
        }
        if (!odd) {
          // Every palette offset a multiple of 4: the rows straight from the tables.
          const uint32_t* const tables = rowColours.data();
          for (int i = i0; i < LINE_TILES; i++) {
            if (packedRows[i] == 0) continue;
            const int at = i * 8 - fh;
            drawTileRow(background + at, pri + at, packedRows[i], tables + static_cast<size_t>(offsets[i]) * 256);
          }
        } else {
          for (int i = i0; i < LINE_TILES; i++) {
            if (packedRows[i] == 0) continue;
            const int at = i * 8 - fh;
            draw(background + at, pri + at, i);
          }
        }
        state = LINE_BUFFERED;
      }
    } else {
      // The first line also goes into the picture, through the staging line.
      uint32_t line[LINE_PIXELS + 8];
      std::memset(line + LINE_PIXELS, 0, 8 * sizeof(uint32_t));
      for (int i = 0; i < LINE_TILES; i++) draw(line + i * 8, nullptr, i);
      uint8_t& state = lineMarked[static_cast<size_t>(scan)];
      if (state != LINE_NONE && state != LINE_BUFFERED) bufferBgLine(scan);
      drawBgLine(line, fh, background, buffer.data() + lineStart, pri);
      state = LINE_BUFFERED;
    }
    // After 32 tiles the counters stand where they started, in the other table.
    const int ht = ht0, h = h1, nt = physicalNameTable(v, h1);
    cntHT = ht;
    cntH = h;
    curNt = nt;
    validTileData = true;
  }

  if (++cntFV == 8) {
    cntFV = 0;
    cntVT++;
    if (cntVT == 30) {
      cntVT = 0;
      cntV ^= 1;
      curNt = physicalNameTable(cntV, cntH);
    } else if (cntVT == 32) {
      cntVT = 0;
    }
    validTileData = false;
  }
}

void PPU::renderFramePartially(int startScan, int scanCount) {
  if (f_spVisibility == 1) renderSpritesPartially(startScan, scanCount, 1);
  if (f_bgVisibility == 1) {
    if (startScan < 0) fail("Invalid first line to compose: ", startScan);
    const long long si = static_cast<long long>(startScan) * 256;
    const long long ei = std::min(static_cast<long long>(startScan) * 256 + static_cast<long long>(scanCount) * 256,
                                  static_cast<long long>(SCREEN_PIXELS));
    // Opaque background pixels (record 0x100 or more) take the background value, whole
    // lines at a time. Lines without a mark keep what they have.
    for (long long l = si; l < ei; l += 256) {
      uint8_t& state = lineMarked[static_cast<size_t>(l >> 8)];
      if (state == LINE_NONE) continue;
      if (state == LINE_BUFFERED) {
        composeLine(buffer.data() + l, bgbuffer.data() + l, pixrendered.data() + l);
        continue;
      }
      // A held line: its opaque pixels are the ones it marks.
      const PPU::BgLine& held = bgLines[static_cast<size_t>(l >> 8)];
      if (state == LINE_PENDING) {
        layBgLine<true>(buffer.data() + l, pixrendered.data() + l, held, rowColours.data());
        unmarkedBgLines--;
      } else {
        layBgLine<false>(buffer.data() + l, nullptr, held, rowColours.data());
      }
      if (state != LINE_LAID) pendingBgLines--;
      state = LINE_LAID;
    }
  }
  if (f_spVisibility == 1) renderSpritesPartially(startScan, scanCount, 0);
  validTileData = false;
}

void PPU::renderSpritesPartially(int startscan, int scancount, int bgPri) {
  if (f_spVisibility != 1) return;
  const int h = f_spriteSize == 0 ? 8 : 16;
  const long long end = static_cast<long long>(startscan) + scancount;
  uint32_t* buf = buffer.data();
  uint16_t* pri = pixrendered.data();
  const int* pal = sprPalette.data();
  if (!spriteRowColoursValid) {
    TILE::buildRowColours(pal, spriteRowColours.data());
    spriteRowColoursValid = true;
  }
  for (int n = 0; n < 64; n++) {
    if ((bgPriority[n] ? 1 : 0) != bgPri) continue;
    const int x = sprX[n];
    if (x < 0 || x > 255) continue;
    if (sprY[n] >= end || static_cast<long long>(sprY[n]) + h < startscan) continue;
    // From here the sprite's y lies within a line or two of the batch.
    const int y = sprY[n];
    const int e = static_cast<int>(end);
    checkSprite(*this, n);
    // Whole rows of a palette offset that is a multiple of 4 (all but a snapshot's) go
    // through that palette's tables.
    const uint32_t* colours = (sprCol[n] & 3) == 0 ? spriteRowColours.data() + static_cast<size_t>(sprCol[n]) * 256 : nullptr;
    if (h == 8) {
      const TILE& t = patternTile(ptTile, sprTile[n] + (f_spPatternTable == 1 ? 256 : 0));
      const int first = y < startscan ? startscan - 1 - y : 0;
      const int limit = y + 8 > e ? e + 1 - y : 8;
      t.render(buf, 0, first, 8, limit, x, y + 1, sprCol[n], pal, horiFlip[n], vertFlip[n], n, pri, colours);
    } else {
      int top = sprTile[n];
      if (top & 1) top += 255;  // odd numbers select the second pattern table
      const int v = vertFlip[n] ? 1 : 0;
      const TILE& upper = patternTile(ptTile, top + v);
      int first = y < startscan ? startscan - 1 - y : 0;
      int limit = y + 8 > e ? e - y : 8;
      upper.render(buf, 0, first, 8, limit, x, y + 1, sprCol[n], pal, horiFlip[n], vertFlip[n], n, pri, colours);
      const TILE& lower = patternTile(ptTile, top + 1 - v);
      first = y + 8 < startscan ? startscan - 9 - y : 0;
      limit = y + 16 > e ? e - 8 - y : 8;
      lower.render(buf, 0, first, 8, limit, x, y + 9, sprCol[n], pal, horiFlip[n], vertFlip[n], n, pri, colours);
    }
  }
}

// Sprite 0 hits where one of its opaque pixels lies over an opaque background pixel, never
// at x = 255, not at x < 8 while either left-edge clip bit hides that column, and only with
// both the background and the sprites shown.
bool PPU::checkSprite0(int scan) {
  spr0HitX = -1;
  spr0HitY = -1;
  if (f_bgVisibility != 1 || f_spVisibility != 1) return false;
  const int h = f_spriteSize == 0 ? 8 : 16;
  const int x = sprX[0];
  const long long y = sprY[0];
  if (x < -7 || x > 255) return false;
  if (!(y + 1 <= scan && scan < y + 1 + h)) return false;
  if (sprTile[0] < 0 || sprTile[0] > 255) fail("Invalid sprite tile: ", sprTile[0]);

  const int d = static_cast<int>(scan - y - 1);  // line within the sprite, 0 to h - 1
  const TILE* t;
  int row;
  if (h == 8) {
    t = &patternTile(ptTile, sprTile[0] + (f_spPatternTable == 1 ? 256 : 0));
    row = vertFlip[0] ? 7 - d : d;
  } else {
    // Row s of the unflipped 16-line sprite: the first tile holds rows 0-7, the second 8-15.
    const int s = vertFlip[0] ? 15 - d : d;
    int top = sprTile[0];
    if (top & 1) top += 255;
    t = &patternTile(ptTile, top + (s >> 3));
    row = s & 7;
  }

  const uint8_t* pix = &t->pix[static_cast<size_t>(row) * 8];
  const long long lineStart = static_cast<long long>(scan) * 256;
  // A held line not yet marked: its marks are those its tile rows would make.
  const BgLine* held = scan >= 0 && scan < 240 && lineMarked[static_cast<size_t>(scan)] == LINE_PENDING
                           ? &bgLines[static_cast<size_t>(scan)]
                           : nullptr;
  const int firstColumn = f_bgClipping == 0 || f_spClipping == 0 ? 8 : 0;
  for (int j = 0; j < 8; j++) {
    const int sx = x + j;
    if (sx < firstColumn || sx > 254) continue;
    const long long idx = lineStart + sx;
    if (idx < 0 || idx >= SCREEN_PIXELS) continue;
    if ((pixrendered[idx] & 0x100) == 0 && !(held && heldOpaque(*held, sx)))
      continue;  // no opaque background pixel there
    if (pix[horiFlip[0] ? 7 - j : j] != 0) {
      spr0HitX = sx;
      spr0HitY = scan;
      return true;
    }
  }
  return false;
}

void PPU::endFrame() {
  uint32_t* buf = buffer.data();
  if (showSpr0Hit) {
    const auto cross = [buf](int x, int y, uint32_t colour) {
      for (int i = 0; i < 256; i++) buf[y * 256 + i] = colour;
      for (int i = 0; i < 240; i++) buf[i * 256 + x] = colour;
    };
    if (sprX[0] >= 0 && sprX[0] < 256 && sprY[0] >= 0 && sprY[0] < 240) cross(sprX[0], sprY[0], 0xFF5555FF);
    if (spr0HitX >= 0 && spr0HitX < 256 && spr0HitY >= 0 && spr0HitY < 240) cross(spr0HitX, spr0HitY, 0x55FF55FF);
  }
  constexpr uint32_t black = 0x000000FF;
  if (clipToTvSize) {
    // The 8 lines at the top and at the bottom go black whole, both 8-pixel edges of the lines
    // between: the right edge of one line and the left edge of the next lie side by side.
    std::fill_n(buf, 8 * 256, black);
    std::fill_n(buf + 232 * 256, 8 * 256, black);
    for (int y = 7; y < 232; y++) std::fill_n(buf + y * 256 + 248, 16, black);
  } else if (f_bgClipping == 0 || f_spClipping == 0) {
    for (int y = 0; y < 240; y++) std::fill_n(buf + y * 256, 8, black);
  }
  if (nes->opts.onFrame) nes->opts.onFrame(buf);
}

}  // namespace NesCore
