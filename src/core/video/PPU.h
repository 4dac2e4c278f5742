#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "core/video/NAMETABLE.h"
#include "core/video/PALETTETABLE.h"
#include "core/video/TILE.h"
#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

class NES;

// The picture unit: registers, video memory with its mirrors, scanline timing and
// whole-line rendering. The frame loop reads and writes the timing fields directly.
class PPU {
 public:
  static constexpr int STATUS_VRAMWRITE = 4;
  static constexpr int STATUS_SLSPRITECOUNT = 5;
  static constexpr int STATUS_SPRITE0HIT = 6;
  static constexpr int STATUS_VBLANK = 7;

  explicit PPU(NES* aOtherNes);

  void reset();
  void setMirroring(int mirroring);
  void defineMirrorRegion(int fromStart, int toStart, int size);

  void updateControlReg1(int value);
  void updateControlReg2(int value);
  void setStatusFlag(int flag, bool value);
  int readStatusRegister();
  void writeSRAMAddress(int address);
  int sramLoad();
  void sramWrite(int value);
  void sramDMA(int value);
  void spriteRamWriteUpdate(int address, int value);
  void scrollWrite(int value);
  void writeVRAMAddress(int address);
  int vramLoad();
  void vramWrite(int value);
  int mirroredLoad(int address);
  void mirroredWrite(int address, int value);
  void writeMem(int address, int value);
  void regsToAddress();
  void cntsToAddress();
  void regsFromAddress();
  void cntsFromAddress();
  void patternWrite(int address, int value);
  void nameTableWrite(int index, int address, int value);
  void attribTableWrite(int index, int address, int value);
  void updatePalettes();

  void startFrame();
  void endScanline();
  void startVBlank(bool aIsSkip);
  void triggerRendering();
  void renderFramePartially(int startScan, int scanCount);
  void renderBgScanline(bool isBgbuffer, int scan);
  void renderSpritesPartially(int startscan, int scancount, int bgPri);
  bool checkSprite0(int scan);
  // The tables of 4-pixel colour rows for the current imgPalette.
  void buildRowColours();
  // cachedRows and cachedRowUsed from the cached row's tiles.
  void cacheTileRows();
  void endFrame();
  bool isPixelWhite(int x, int y);
  // Physical name table of logical table (v, h); throws when either is out of range.
  int physicalNameTable(int v, int h) const {
    if (v < 0 || v > 1 || h < 0 || h > 1) badNameTableSelect(v * 2 + h);
    const int nt = ntable1[static_cast<size_t>(v * 2 + h)];
    if (nt < 0 || nt >= static_cast<int>(nameTable.size())) badNameTable(nt);
    return nt;
  }
  [[noreturn]] static void badNameTableSelect(int select);
  [[noreturn]] static void badNameTable(int nt);

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

  NES* nes;
  std::vector<int> vramMem;
  std::vector<int> spriteMem;
  int vramAddress = 0;
  int vramTmpAddress = 0;
  int vramBufferedReadValue = 0;
  bool firstWrite = true;
  int sramAddress = 0;
  int currentMirroring = -1;
  bool requestEndFrame = false;
  bool nmiOk = false;
  bool dummyCycleToggle = false;
  bool validTileData = false;
  int nmiCounter = 0;
  bool scanlineAlreadyRendered = false;
  int f_nmiOnVblank = 0;
  int f_spriteSize = 0;
  int f_bgPatternTable = 0;
  int f_spPatternTable = 0;
  int f_addrInc = 0;
  int f_nTblAddress = 0;
  int f_color = 0;
  int f_spVisibility = 0;
  int f_bgVisibility = 0;
  int f_spClipping = 0;
  int f_bgClipping = 0;
  int f_dispType = 0;
  int cntFV = 0, cntV = 0, cntH = 0, cntVT = 0, cntHT = 0;
  int regFV = 0, regV = 0, regH = 0, regVT = 0, regHT = 0;
  int regFH = 0;
  int regS = 0;
  int curNt = 0;
  std::array<int, 32> attrib{};
  std::vector<uint32_t> buffer;
  std::vector<uint32_t> bgbuffer;
  std::vector<uint16_t> pixrendered;
  // Per picture line, where its background pixels are (LINE_*): none yet (when a frame
  // starts); in bgbuffer, composed by the priority record's marks (everywhere after a reset
  // or a snapshot, which bring records of their own, and for lines drawn other than the usual
  // way); or held as the line's tile rows in bgLines, laid over the picture when its batch is
  // composed: pending until then, their opaque pixels marked in the priority record when
  // they are laid (LINE_PENDING), or before when anything needs the marks (LINE_MARKED;
  // sprites leave the marks as they are, so marking late gives the same record). Not part
  // of the snapshot.
  static constexpr uint8_t LINE_NONE = 0, LINE_BUFFERED = 1, LINE_PENDING = 2, LINE_LAID = 3, LINE_MARKED = 4;
  std::array<uint8_t, 240> lineMarked{};
  // A background line kept as its 32 packed tile rows, their palettes (0-3) and the fine
  // horizontal scroll; its colours are those of rowColours, which a pending line keeps valid
  // (a palette change puts the pending lines into bgbuffer first).
  struct BgLine {
    std::array<uint16_t, 32> rows;
    std::array<uint8_t, 32> palettes;
    int fh;
  };
  std::vector<BgLine> bgLines = std::vector<BgLine>(240);
  // Held lines not yet laid, and those of them not yet marked.
  int pendingBgLines = 0;
  int unmarkedBgLines = 0;
  // Puts a held line's colours into bgbuffer and its marks into the record.
  void bufferBgLine(int scan);
  // Marks the opaque pixels of every held line not yet marked.
  void markHeldLines();
  // Tiles of the cached tile row; held shared so that a bank switch or a reset
  // cannot free a tile the cache still refers to.
  std::array<std::shared_ptr<TILE>, 32> scantile{};
  // The cached row's packed tile rows for each fine row, whether each fine row has an opaque
  // pixel, and whether they were taken from the row as it is (not after a snapshot or a
  // reset). Not part of the snapshot.
  std::array<std::array<uint16_t, 32>, 8> cachedRows{};
  std::array<uint8_t, 8> cachedRowUsed{};
  // The cached row's palettes (its palette offsets / 4) and whether any offset is no
  // multiple of 4 (only a snapshot can bring one).
  std::array<uint8_t, 32> cachedPalettes{};
  bool cachedOddOffsets = false;
  bool cachedRowsValid = false;
  int scanline = 0;
  int lastRenderedScanline = -1;
  int curX = 0;
  std::array<int, 64> sprX{}, sprY{}, sprTile{}, sprCol{};
  std::array<bool, 64> vertFlip{}, horiFlip{}, bgPriority{};
  int spr0HitX = 0;
  int spr0HitY = 0;
  bool hitSpr0 = false;
  std::array<int, 16> sprPalette{};
  std::array<int, 16> imgPalette{};
  // For the background lines: per palette (4), the colours of each index of 4 pixels (256,
  // 2 bits a pixel), 4 colours each, 0 for transparent; valid for imgPalette until it
  // changes (updatePalettes, a reset or a snapshot end it). Not part of the snapshot.
  std::vector<uint32_t> rowColours = std::vector<uint32_t>(TILE::ROW_COLOURS);
  bool rowColoursValid = false;
  // The same for the sprites' sprPalette. Not part of the snapshot.
  std::vector<uint32_t> spriteRowColours = std::vector<uint32_t>(TILE::ROW_COLOURS);
  bool spriteRowColoursValid = false;
  // Pattern tiles for picture addresses 0x0000-0x1FFF; entries may be the cartridge's
  // tiles, shared so that a tile stays alive while any table still refers to it.
  std::array<std::shared_ptr<TILE>, 512> ptTile{};
  std::array<int, 4> ntable1{};
  std::vector<NAMETABLE> nameTable;
  std::vector<uint16_t> vramMirrorTable;
  std::vector<uint16_t> vramMirrorTableCache;
  PALETTETABLE palTable;
  std::array<uint32_t, 256> startFrameLine{};
  bool showSpr0Hit = false;
  bool clipToTvSize = true;
};

}  // namespace NesCore
