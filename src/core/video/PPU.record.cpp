#include <stdexcept>
#include <string>

#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "snapshot/SnapshotRecord.h"

// The picture unit's snapshot record: memories, registers, scroll counters, the cached tile
// row, sprites, palettes, pattern tiles, name tables, mirror table and palette table.
namespace NesCore {

namespace {

// A table of tiles as an array of tile records. Writing gives an empty slot a new tile, which
// stays in the table; reading starts from empty slots and reads each record into a new tile.
// A count that does not match or a tile record that does not apply fails the whole record.
template <size_t N>
void serializeTiles(KIROCore::Archive& a, std::array<std::shared_ptr<TILE>, N>& aSlots, TileIds& aIds,
                    const std::string& aWhat) {
  if (a.IsReading()) aSlots = {};
  a.Count(aSlots.size(), "PPU: wrong number of " + aWhat);
  for (auto& slot : aSlots) {
    if (!slot) slot = std::make_shared<TILE>(aIds.Next());
    a.Record(*slot, "PPU: damaged record in " + aWhat);
  }
}

// Tiles read from a snapshot are fresh objects; those that stand for a cartridge tile
// (same identifier) are replaced by the cartridge's shared tile, which takes over a
// changed pattern.
template <size_t N>
void correctSaveTile(std::array<std::shared_ptr<TILE>, N>& aTiles, ROM& aRom) {
  for (auto& slot : aTiles) {
    if (!slot) continue;
    const auto it = aRom.MAP_TILE.find(slot->Id);
    if (it == aRom.MAP_TILE.end() || !it->second) continue;
    const std::shared_ptr<TILE>& c = it->second;
    if (!slot->isOriginal) c->CopyFrom(*slot);
    slot = c;
  }
}

}  // namespace

void PPU::Serialize(KIROCore::Archive& a) {
  // The priority record goes out with every mark.
  if (!a.IsReading()) markHeldLines();
  a.Field(vramMem);
  a.Field(spriteMem);
  a.Field(vramAddress);
  a.Field(vramTmpAddress);
  a.Field(vramBufferedReadValue);
  a.Field(firstWrite);
  a.Field(sramAddress);
  a.Field(currentMirroring);
  for (bool* b : {&requestEndFrame, &nmiOk, &dummyCycleToggle, &validTileData}) a.Field(*b);
  a.Field(nmiCounter);
  a.Field(scanlineAlreadyRendered);
  for (int* v : {&f_nmiOnVblank, &f_spriteSize, &f_bgPatternTable, &f_spPatternTable, &f_addrInc, &f_nTblAddress,
                 &f_color, &f_spVisibility, &f_bgVisibility, &f_spClipping, &f_bgClipping, &f_dispType, &cntFV, &cntV,
                 &cntH, &cntVT, &cntHT, &regFV, &regV, &regH, &regVT, &regHT, &regFH, &regS, &curNt})
    a.Field(*v);
  a.Field(attrib);
  a.Field(pixrendered);
  serializeTiles(a, scantile, nes->tileIds, "cached tiles");
  for (int* v : {&scanline, &lastRenderedScanline, &curX}) a.Field(*v);
  for (auto* sprites : {&sprX, &sprY, &sprTile, &sprCol}) a.Field(*sprites);
  for (auto* flags : {&vertFlip, &horiFlip, &bgPriority}) a.Field(*flags);
  a.Field(spr0HitX);
  a.Field(spr0HitY);
  a.Field(hitSpr0);
  a.Field(sprPalette);
  a.Field(imgPalette);
  serializeTiles(a, ptTile, nes->tileIds, "pattern tiles");
  a.Field(ntable1);
  a.Count(nameTable.size(), "PPU: wrong number of name tables");
  for (NAMETABLE& t : nameTable) a.Record(t, "PPU: damaged record in name tables");
  a.Field(vramMirrorTable);
  a.Record(palTable, "PPU: palette table record missing or damaged");
  a.Field(startFrameLine);
  a.Field(showSpr0Hit);
  a.Field(clipToTvSize);
  if (a.IsReading()) {
    lineMarked.fill(LINE_BUFFERED);
    pendingBgLines = unmarkedBgLines = 0;
    rowColoursValid = spriteRowColoursValid = false;
    cachedRowsValid = false;
    if (!nes->rom) throw std::runtime_error("PPU: no cartridge to link the pattern tiles to");
    correctSaveTile(scantile, *nes->rom);
    correctSaveTile(ptTile, *nes->rom);
  }
}

KIROCore::Bytes PPU::ToBytes() { return KIROCore::SnapshotRecord::Write(*this); }
bool PPU::FromBytes(const KIROCore::Bytes& aData) { return KIROCore::SnapshotRecord::Read(aData, *this); }

}  // namespace NesCore
