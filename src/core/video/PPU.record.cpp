#include <stdexcept>
#include <string>

#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "snapshot/SnapshotRecord.h"

// The picture unit's snapshot record: memories, registers, scroll counters, the cached tile
// row, sprites, palettes, pattern tiles, name tables, mirror table and palette table.
namespace NesCore {

using KIROCore::BinaryReader;
using KIROCore::BinaryWriter;
using KIROCore::SnapshotRecord;
using KIROCore::StreamUtils;

namespace {
constexpr std::type_identity<TILE> kTile{};
constexpr std::type_identity<NAMETABLE> kNameTable{};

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

// Reads a serializable array as StreamUtils does, but insists on every element: a count
// that does not match (the reader would be out of step with the record) or an element
// record that does not apply fails the whole record.
template <class C>
void readEvery(KIROCore::BinaryReader& r, C& aSlots, const char* aWhat, TileIds& aIds) {
  const int32_t n = r.ReadInt();
  if (static_cast<int64_t>(n) != static_cast<int64_t>(aSlots.size()))
    throw std::runtime_error(std::string("PPU: wrong number of ") + aWhat);
  for (auto& slot : aSlots) {
    bool applied;
    if constexpr (requires { slot.get(); }) {
      if (!slot) slot = std::make_shared<TILE>(aIds.Next());
      applied = StreamUtils::Read(r, *slot);
    } else {
      applied = StreamUtils::Read(r, slot);
    }
    if (!applied) throw std::runtime_error(std::string("PPU: damaged record in ") + aWhat);
  }
}
}  // namespace

KIROCore::Bytes PPU::ToBytes() {
  return SnapshotRecord::Make([this](BinaryWriter& w) {
    // Empty slots of the cached tile row are written as new tiles, which stay in the row.
    for (auto& t : scantile)
      if (!t) t = std::make_shared<TILE>(nes->tileIds.Next());
    StreamUtils::Write(w, vramMem);
    StreamUtils::Write(w, spriteMem);
    StreamUtils::Write(w, vramAddress);
    StreamUtils::Write(w, vramTmpAddress);
    StreamUtils::Write(w, vramBufferedReadValue);
    StreamUtils::Write(w, firstWrite);
    StreamUtils::Write(w, sramAddress);
    StreamUtils::Write(w, currentMirroring);
    StreamUtils::Write(w, requestEndFrame);
    StreamUtils::Write(w, nmiOk);
    StreamUtils::Write(w, dummyCycleToggle);
    StreamUtils::Write(w, validTileData);
    StreamUtils::Write(w, nmiCounter);
    StreamUtils::Write(w, scanlineAlreadyRendered);
    StreamUtils::Write(w, f_nmiOnVblank);
    StreamUtils::Write(w, f_spriteSize);
    StreamUtils::Write(w, f_bgPatternTable);
    StreamUtils::Write(w, f_spPatternTable);
    StreamUtils::Write(w, f_addrInc);
    StreamUtils::Write(w, f_nTblAddress);
    StreamUtils::Write(w, f_color);
    StreamUtils::Write(w, f_spVisibility);
    StreamUtils::Write(w, f_bgVisibility);
    StreamUtils::Write(w, f_spClipping);
    StreamUtils::Write(w, f_bgClipping);
    StreamUtils::Write(w, f_dispType);
    StreamUtils::Write(w, cntFV);
    StreamUtils::Write(w, cntV);
    StreamUtils::Write(w, cntH);
    StreamUtils::Write(w, cntVT);
    StreamUtils::Write(w, cntHT);
    StreamUtils::Write(w, regFV);
    StreamUtils::Write(w, regV);
    StreamUtils::Write(w, regH);
    StreamUtils::Write(w, regVT);
    StreamUtils::Write(w, regHT);
    StreamUtils::Write(w, regFH);
    StreamUtils::Write(w, regS);
    StreamUtils::Write(w, curNt);
    StreamUtils::Write(w, attrib);
    StreamUtils::Write(w, pixrendered);
    StreamUtils::Write(w, scantile, kTile);
    StreamUtils::Write(w, scanline);
    StreamUtils::Write(w, lastRenderedScanline);
    StreamUtils::Write(w, curX);
    StreamUtils::Write(w, sprX);
    StreamUtils::Write(w, sprY);
    StreamUtils::Write(w, sprTile);
    StreamUtils::Write(w, sprCol);
    StreamUtils::Write(w, vertFlip);
    StreamUtils::Write(w, horiFlip);
    StreamUtils::Write(w, bgPriority);
    StreamUtils::Write(w, spr0HitX);
    StreamUtils::Write(w, spr0HitY);
    StreamUtils::Write(w, hitSpr0);
    StreamUtils::Write(w, sprPalette);
    StreamUtils::Write(w, imgPalette);
    StreamUtils::Write(w, ptTile, kTile);
    StreamUtils::Write(w, ntable1);
    StreamUtils::Write(w, nameTable, kNameTable);
    StreamUtils::Write(w, vramMirrorTable);
    StreamUtils::Write(w, palTable);
    StreamUtils::Write(w, startFrameLine);
    StreamUtils::Write(w, showSpr0Hit);
    StreamUtils::Write(w, clipToTvSize);
  });
}

bool PPU::FromBytes(const KIROCore::Bytes& aData) {
  return SnapshotRecord::Apply(aData, [this](BinaryReader& r) {
    StreamUtils::Read(r, vramMem);
    StreamUtils::Read(r, spriteMem);
    StreamUtils::Read(r, vramAddress);
    StreamUtils::Read(r, vramTmpAddress);
    StreamUtils::Read(r, vramBufferedReadValue);
    StreamUtils::Read(r, firstWrite);
    StreamUtils::Read(r, sramAddress);
    StreamUtils::Read(r, currentMirroring);
    StreamUtils::Read(r, requestEndFrame);
    StreamUtils::Read(r, nmiOk);
    StreamUtils::Read(r, dummyCycleToggle);
    StreamUtils::Read(r, validTileData);
    StreamUtils::Read(r, nmiCounter);
    StreamUtils::Read(r, scanlineAlreadyRendered);
    StreamUtils::Read(r, f_nmiOnVblank);
    StreamUtils::Read(r, f_spriteSize);
    StreamUtils::Read(r, f_bgPatternTable);
    StreamUtils::Read(r, f_spPatternTable);
    StreamUtils::Read(r, f_addrInc);
    StreamUtils::Read(r, f_nTblAddress);
    StreamUtils::Read(r, f_color);
    StreamUtils::Read(r, f_spVisibility);
    StreamUtils::Read(r, f_bgVisibility);
    StreamUtils::Read(r, f_spClipping);
    StreamUtils::Read(r, f_bgClipping);
    StreamUtils::Read(r, f_dispType);
    StreamUtils::Read(r, cntFV);
    StreamUtils::Read(r, cntV);
    StreamUtils::Read(r, cntH);
    StreamUtils::Read(r, cntVT);
    StreamUtils::Read(r, cntHT);
    StreamUtils::Read(r, regFV);
    StreamUtils::Read(r, regV);
    StreamUtils::Read(r, regH);
    StreamUtils::Read(r, regVT);
    StreamUtils::Read(r, regHT);
    StreamUtils::Read(r, regFH);
    StreamUtils::Read(r, regS);
    StreamUtils::Read(r, curNt);
    StreamUtils::Read(r, attrib);
    StreamUtils::Read(r, pixrendered);
    scantile = {};
    readEvery(r, scantile, "cached tiles", nes->tileIds);
    StreamUtils::Read(r, scanline);
    StreamUtils::Read(r, lastRenderedScanline);
    StreamUtils::Read(r, curX);
    StreamUtils::Read(r, sprX);
    StreamUtils::Read(r, sprY);
    StreamUtils::Read(r, sprTile);
    StreamUtils::Read(r, sprCol);
    StreamUtils::Read(r, vertFlip);
    StreamUtils::Read(r, horiFlip);
    StreamUtils::Read(r, bgPriority);
    StreamUtils::Read(r, spr0HitX);
    StreamUtils::Read(r, spr0HitY);
    StreamUtils::Read(r, hitSpr0);
    StreamUtils::Read(r, sprPalette);
    StreamUtils::Read(r, imgPalette);
    ptTile = {};
    readEvery(r, ptTile, "pattern tiles", nes->tileIds);
    StreamUtils::Read(r, ntable1);
    readEvery(r, nameTable, "name tables", nes->tileIds);
    StreamUtils::Read(r, vramMirrorTable);
    if (!StreamUtils::Read(r, palTable)) throw std::runtime_error("PPU: palette table record missing or damaged");
    StreamUtils::Read(r, startFrameLine);
    StreamUtils::Read(r, showSpr0Hit);
    StreamUtils::Read(r, clipToTvSize);
    if (!nes || !nes->rom) throw std::runtime_error("PPU: no cartridge to link the pattern tiles to");
    correctSaveTile(scantile, *nes->rom);
    correctSaveTile(ptTile, *nes->rom);
  });
}

}  // namespace NesCore
