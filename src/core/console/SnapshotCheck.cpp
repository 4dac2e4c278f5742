/*
 * Tests a console's processor, picture and sound state against fixed limits and throws at the
 * first value outside them. Two tables pair a member with inclusive bounds and an accessor; Check
 * walks the single values, then the arrays, then applies the rules a plain range cannot express,
 * such as container sizes and values that depend on each other. The state is only read, not
 * repaired, so after a throw the console still holds the rejected values.
 */
#include "core/console/SnapshotCheck.h"

#include <stdexcept>
#include <string>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/OPDATA.h"
#include "core/video/PPU.h"
#include "core/video/TILE.h"

namespace NesCore {

namespace {

// The path serves twice: as text for the error message and as code inside the accessor. The lambda
// captures nothing, which is what lets it convert to the plain function pointer in Field. It
// returns int&, so the member must be an int; a bool or uint16_t would not compile here. Both
// bounds are inclusive.
#define PELINOR_FIELD(path, lo, hi) \
  SnapshotCheck::Field { #path, [](NES& n) -> int& { return n.path; }, lo, hi }
// The span is made anew at each call from the container's current data and size, so a resized
// vector is followed correctly. The bounds apply to the elements, not to the length; an empty
// container passes.
#define PELINOR_ARRAY(path, lo, hi) \
  SnapshotCheck::ArrayField { #path, [](NES& n) { return std::span<int>(n.path.data(), n.path.size()); }, lo, hi }

// Square channels: an 11-bit period (a sweep may take it up to 4095), 4-bit envelope values.
#define PELINOR_SQUARE(ch)                                                                                        \
  PELINOR_FIELD(papu->ch.progTimerMax, 0, 4095), PELINOR_FIELD(papu->ch.progTimerCount, -8192, 8192),           \
      PELINOR_FIELD(papu->ch.lengthCounter, 0, 254), PELINOR_FIELD(papu->ch.squareCounter, 0, 7),                \
      PELINOR_FIELD(papu->ch.sweepCounter, 0, 8), PELINOR_FIELD(papu->ch.sweepCounterMax, 0, 7),                 \
      PELINOR_FIELD(papu->ch.sweepMode, 0, 1), PELINOR_FIELD(papu->ch.sweepShiftAmount, 0, 7),                   \
      PELINOR_FIELD(papu->ch.envDecayRate, 0, 15), PELINOR_FIELD(papu->ch.envDecayCounter, 0, 16),               \
      PELINOR_FIELD(papu->ch.envVolume, 0, 15), PELINOR_FIELD(papu->ch.masterVolume, 0, 15),                     \
      PELINOR_FIELD(papu->ch.dutyMode, 0, 3), PELINOR_FIELD(papu->ch.sampleValue, 0, 15)

// Longest run of averaged cycles between two output pairs that we accept (a pair comes
// every ~41 cycles).
constexpr int MAX_ACC = 1024;

}  // namespace

// Built once, on the first call. Entries hold accessors rather than addresses, so the same table
// serves whichever console is passed in. Equal bounds demand one exact value: sampleTimerMax must
// be 41558. Limits of the averaging sums are the largest single sample times MAX_ACC, for example
// 15 * 1024 = 15360 for a square channel, so raising MAX_ACC widens them together. A new int
// member of the saved state is tested only once it has a line here.
const std::vector<SnapshotCheck::Field>& SnapshotCheck::Fields() {
  static const std::vector<Field> fields = {
      // Processor: byte registers, a stack pointer in page 1, one-bit flags.
      PELINOR_FIELD(cpu->REG_ACC, 0, 255),
      PELINOR_FIELD(cpu->REG_X, 0, 255),
      PELINOR_FIELD(cpu->REG_Y, 0, 255),
      PELINOR_FIELD(cpu->REG_SP, 0x100, 0x1FF),
      PELINOR_FIELD(cpu->F_CARRY, 0, 1),
      PELINOR_FIELD(cpu->F_DECIMAL, 0, 1),
      PELINOR_FIELD(cpu->F_INTERRUPT, 0, 1),
      PELINOR_FIELD(cpu->F_INTERRUPT_NEW, 0, 1),
      PELINOR_FIELD(cpu->F_OVERFLOW, 0, 1),
      PELINOR_FIELD(cpu->F_SIGN, 0, 1),
      PELINOR_FIELD(cpu->F_NOTUSED, 0, 1),
      PELINOR_FIELD(cpu->F_NOTUSED_NEW, 0, 1),
      PELINOR_FIELD(cpu->F_BRK, 0, 1),
      PELINOR_FIELD(cpu->F_BRK_NEW, 0, 1),
      PELINOR_FIELD(cpu->cyclesToHalt, 0, 1 << 20),

      // Picture unit: byte registers, bit fields at their widths, the scanline clock.
      PELINOR_FIELD(ppu->vramAddress, 0, 0xFFFF),
      PELINOR_FIELD(ppu->vramTmpAddress, 0, 0xFFFF),
      PELINOR_FIELD(ppu->vramBufferedReadValue, 0, 255),
      PELINOR_FIELD(ppu->sramAddress, 0, 255),
      PELINOR_FIELD(ppu->nmiCounter, 0, 9),
      PELINOR_FIELD(ppu->f_nmiOnVblank, 0, 1),
      PELINOR_FIELD(ppu->f_spriteSize, 0, 1),
      PELINOR_FIELD(ppu->f_bgPatternTable, 0, 1),
      PELINOR_FIELD(ppu->f_spPatternTable, 0, 1),
      PELINOR_FIELD(ppu->f_addrInc, 0, 1),
      PELINOR_FIELD(ppu->f_nTblAddress, 0, 3),
      PELINOR_FIELD(ppu->f_color, 0, 7),
      PELINOR_FIELD(ppu->f_spVisibility, 0, 1),
      PELINOR_FIELD(ppu->f_bgVisibility, 0, 1),
      PELINOR_FIELD(ppu->f_spClipping, 0, 1),
      PELINOR_FIELD(ppu->f_bgClipping, 0, 1),
      PELINOR_FIELD(ppu->f_dispType, 0, 1),
      PELINOR_FIELD(ppu->cntFV, 0, 7),
      PELINOR_FIELD(ppu->cntV, 0, 1),
      PELINOR_FIELD(ppu->cntH, 0, 1),
      PELINOR_FIELD(ppu->cntVT, 0, 31),
      PELINOR_FIELD(ppu->cntHT, 0, 31),
      PELINOR_FIELD(ppu->regFV, 0, 7),
      PELINOR_FIELD(ppu->regV, 0, 1),
      PELINOR_FIELD(ppu->regH, 0, 1),
      PELINOR_FIELD(ppu->regVT, 0, 31),
      PELINOR_FIELD(ppu->regHT, 0, 31),
      PELINOR_FIELD(ppu->regFH, 0, 7),
      PELINOR_FIELD(ppu->regS, 0, 1),
      PELINOR_FIELD(ppu->curNt, 0, 3),
      PELINOR_FIELD(ppu->scanline, 0, 261),
      PELINOR_FIELD(ppu->lastRenderedScanline, -1, 239),
      PELINOR_FIELD(ppu->curX, 0, 340),

      // Sound unit: its fixed timing constants, counters within one output period, the
      // averaging sums within what that many cycles can add up, volumes and weights.
      PELINOR_FIELD(papu->sampleTimerMax, 41558, 41558),
      PELINOR_FIELD(papu->frameTime, 14915, 14915),
      PELINOR_FIELD(papu->sampleTimer, 0, 41558 + 1024),
      PELINOR_FIELD(papu->masterFrameCounter, 0, 2 * 14915),
      PELINOR_FIELD(papu->derivedFrameCounter, 0, 4),
      PELINOR_FIELD(papu->frameIrqCounterMax, 4, 5),
      PELINOR_FIELD(papu->countSequence, 0, 1),
      PELINOR_FIELD(papu->extraCycles, 0, MAX_ACC),
      PELINOR_FIELD(papu->triValue, 0, 256),
      PELINOR_FIELD(papu->accCount, 0, MAX_ACC),
      PELINOR_FIELD(papu->smpSquare1, 0, 15 * MAX_ACC),
      PELINOR_FIELD(papu->smpSquare2, 0, 15 * MAX_ACC),
      PELINOR_FIELD(papu->smpTriangle, 0, 256 * MAX_ACC),
      PELINOR_FIELD(papu->smpDmc, 0, 127 * MAX_ACC),
      PELINOR_FIELD(papu->prevSampleL, -65536, 65536),
      PELINOR_FIELD(papu->prevSampleR, -65536, 65536),
      PELINOR_FIELD(papu->smpAccumL, -(1 << 22), 1 << 22),
      PELINOR_FIELD(papu->smpAccumR, -(1 << 22), 1 << 22),
      PELINOR_FIELD(papu->dcValue, 0, 65536),
      PELINOR_FIELD(papu->masterVolume, 0, 256),
      PELINOR_FIELD(papu->stereoPosLSquare1, 0, 256),
      PELINOR_FIELD(papu->stereoPosLSquare2, 0, 256),
      PELINOR_FIELD(papu->stereoPosLTriangle, 0, 256),
      PELINOR_FIELD(papu->stereoPosLNoise, 0, 256),
      PELINOR_FIELD(papu->stereoPosLDMC, 0, 256),
      PELINOR_FIELD(papu->stereoPosRSquare1, 0, 256),
      PELINOR_FIELD(papu->stereoPosRSquare2, 0, 256),
      PELINOR_FIELD(papu->stereoPosRTriangle, 0, 256),
      PELINOR_FIELD(papu->stereoPosRNoise, 0, 256),
      PELINOR_FIELD(papu->stereoPosRDMC, 0, 256),
      PELINOR_SQUARE(square1),
      PELINOR_SQUARE(square2),
      PELINOR_FIELD(papu->triangle.progTimerMax, 0, 2047),
      PELINOR_FIELD(papu->triangle.progTimerCount, 0, 2048),
      PELINOR_FIELD(papu->triangle.triangleCounter, 0, 31),
      PELINOR_FIELD(papu->triangle.lengthCounter, 0, 254),
      PELINOR_FIELD(papu->triangle.linearCounter, 0, 127),
      PELINOR_FIELD(papu->triangle.lcLoadValue, 0, 127),
      PELINOR_FIELD(papu->triangle.sampleValue, 0, 240),
      PELINOR_FIELD(papu->noise.progTimerMax, 0, 4068),
      PELINOR_FIELD(papu->noise.progTimerCount, 0, 4068),
      PELINOR_FIELD(papu->noise.lengthCounter, 0, 254),
      PELINOR_FIELD(papu->noise.envDecayRate, 0, 15),
      PELINOR_FIELD(papu->noise.envDecayCounter, 0, 16),
      PELINOR_FIELD(papu->noise.envVolume, 0, 15),
      PELINOR_FIELD(papu->noise.masterVolume, 0, 15),
      PELINOR_FIELD(papu->noise.randomBit, 0, 1),
      PELINOR_FIELD(papu->noise.sampleValue, 0, 15),
      PELINOR_FIELD(papu->noise.accValue, 0, 15 * MAX_ACC),
      PELINOR_FIELD(papu->noise.accCount, 1, MAX_ACC),
      PELINOR_FIELD(papu->dmc.playMode, 0, 2),
      PELINOR_FIELD(papu->dmc.dmaFrequency, 0, 4096),
      PELINOR_FIELD(papu->dmc.dmaCounter, 0, 8),
      PELINOR_FIELD(papu->dmc.deltaCounter, 0, 63),
      PELINOR_FIELD(papu->dmc.playStartAddress, 0, 0xFFFF),
      PELINOR_FIELD(papu->dmc.playAddress, 0, 0xFFFF),
      PELINOR_FIELD(papu->dmc.playLength, 0, 0xFFFF),
      PELINOR_FIELD(papu->dmc.playLengthCounter, 0, 0xFFFF),
      PELINOR_FIELD(papu->dmc.sample, 0, 127),
      PELINOR_FIELD(papu->dmc.dacLsb, 0, 1),
      PELINOR_FIELD(papu->dmc.shiftCounter, 0, 4096),
  };
  return fields;
}

// The array counterpart of Fields, also built once and independent of the console. One pair of
// bounds covers a whole array, so limits that differ between elements need code in Check. The name
// tables are listed by index because the accessor needs a fixed path; Check tests their number and
// dimensions separately.
const std::vector<SnapshotCheck::ArrayField>& SnapshotCheck::ArrayFields() {
  static const std::vector<ArrayField> fields = {
      PELINOR_ARRAY(cpu->mem, 0, 255),
      PELINOR_ARRAY(ppu->vramMem, 0, 255),
      PELINOR_ARRAY(ppu->spriteMem, 0, 255),
      PELINOR_ARRAY(ppu->attrib, 0, 12),
      PELINOR_ARRAY(ppu->sprX, 0, 255),
      PELINOR_ARRAY(ppu->sprY, 0, 255),
      PELINOR_ARRAY(ppu->sprTile, 0, 255),
      PELINOR_ARRAY(ppu->sprCol, 0, 12),
      PELINOR_ARRAY(ppu->ntable1, 0, 3),
      PELINOR_ARRAY(ppu->nameTable[0].tile, 0, 255),
      PELINOR_ARRAY(ppu->nameTable[1].tile, 0, 255),
      PELINOR_ARRAY(ppu->nameTable[2].tile, 0, 255),
      PELINOR_ARRAY(ppu->nameTable[3].tile, 0, 255),
      PELINOR_ARRAY(ppu->nameTable[0].attrib, 0, 12),
      PELINOR_ARRAY(ppu->nameTable[1].attrib, 0, 12),
      PELINOR_ARRAY(ppu->nameTable[2].attrib, 0, 12),
      PELINOR_ARRAY(ppu->nameTable[3].attrib, 0, 12),
      PELINOR_ARRAY(papu->square_table, 0, 65536),
      PELINOR_ARRAY(papu->tnd_table, 0, 65536),
      PELINOR_ARRAY(papu->panning, 0, 256),
  };
  return fields;
}

#undef PELINOR_SQUARE
#undef PELINOR_ARRAY
#undef PELINOR_FIELD

namespace {

// Marked noreturn so that code after a call may rely on the tested condition. The message reads,
// for example, "Snapshot: cpu->REG_ACC out of range".
[[noreturn]] void bad(const std::string& aWhat) { throw std::runtime_error("Snapshot: " + aWhat + " out of range"); }

// N is deduced, so tile arrays of different lengths share this code. aEmptyAllowed excuses missing
// tiles only: a tile that is present has its pixels tested either way.
template <size_t N>
void checkTiles(const std::array<std::shared_ptr<TILE>, N>& aTiles, const char* aName, bool aEmptyAllowed) {
  for (const auto& t : aTiles) {
    if (!t) {
      if (aEmptyAllowed) continue;
      // Must throw before the pixel loop, which dereferences the pointer.
      bad(std::string(aName) + " (empty slot)");
    }
    // A pattern pixel is two bits wide, hence 0 to 3.
    for (const int p : t->pix)
      if (p < 0 || p > 3) bad(std::string(aName) + " pixel");
  }
}

}  // namespace

// Call this after the whole snapshot has been applied, since some rules compare members with each
// other. For example, nmiCounter 0 passes its table entry but is refused while requestEndFrame is
// set.
void SnapshotCheck::Check(NES& aNes) {
  // Comes first because the accessors dereference these pointers without a test of their own.
  if (!aNes.cpu || !aNes.ppu || !aNes.papu || !aNes.mmap || !aNes.rom) throw std::runtime_error("Snapshot: no machine");
  // Stops at the first failure, so the message names the earliest bad entry in table order even
  // when several are wrong.
  for (const Field& f : Fields()) {
    const int v = f.ref(aNes);
    if (v < f.lo || v > f.hi) bad(f.name);
  }
  // The error names the array but not the index of the bad element.
  for (const ArrayField& f : ArrayFields()) {
    for (const int v : f.ref(aNes))
      if (v < f.lo || v > f.hi) bad(f.name);
  }
  // The decode table is a constant of the processor.
  if (aNes.cpu->opdata != OPDATA().opdata) bad("cpu->opdata");
  const PPU& p = *aNes.ppu;
  // A frame whose end has been requested must still be able to count down to it.
  if (p.requestEndFrame && p.nmiCounter < 1) bad("ppu->nmiCounter");
  // The cached row is only read while it is marked valid.
  checkTiles(p.scantile, "ppu->scantile", !p.validTileData);
  // Unlike the cached row above, this array has no flag that excuses an empty slot.
  checkTiles(p.ptTile, "ppu->ptTile", false);
  if (p.nameTable.size() != 4) bad("ppu->nameTable");
  // 32 columns by 32 rows give the 1024 entries required of both arrays, so an index of row *
  // width + column stays inside them.
  for (const NAMETABLE& t : p.nameTable)
    if (t.width != 32 || t.height != 32 || t.tile.size() != 1024 || t.attrib.size() != 1024) bad("ppu->nameTable size");
  // With 0x8000 entries, an index from 0 to 0x7FFF finds an entry.
  if (p.vramMirrorTable.size() != 0x8000) bad("ppu->vramMirrorTable");
  // Entries are unsigned, so only the upper limit needs a test; a uint16_t could otherwise reach
  // 0xFFFF.
  for (const uint16_t v : p.vramMirrorTable)
    if (v >= 0x8000) bad("ppu->vramMirrorTable");
}

}  // namespace NesCore
