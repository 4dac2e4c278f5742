#include "core/console/NES.h"

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/MMAP.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "game/GameButton.h"
#include "game/GameFolderFiles.h"
#include "util/base/MyLog.h"

#include <cstdio>

namespace NesCore {

namespace {
std::string toHex(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return buf;
}
}  // namespace

NES::NES(GameCore::OPTS otherOpts, std::shared_ptr<const GameCore::IGameFiles> aGameFiles)
    : IKIROGame(otherOpts),
      opts(otherOpts),
      gameFiles(aGameFiles ? std::move(aGameFiles) : std::make_shared<GameCore::GameFolderFiles>()) {
  cpu = std::make_unique<CPU>(this);
  ppu = std::make_unique<PPU>(this);
  papu = std::make_unique<PAPU>(this);
  if (opts.onStatusUpdate) opts.onStatusUpdate("Ready to load a ROM.");
}

NES::~NES() = default;

void NES::reset() {
  isCrash = false;
  if (mmap) mmap->reset();
  cpu->reset();
  ppu->reset();
  papu->reset();
}

void NES::loadROM(const std::string& aRomId) {
  if (_romId != aRomId) {
    const std::optional<KIROCore::Bytes> bytes = gameFiles->ReadGame(aRomId);
    // The identifier names the game only once its cartridge has loaded, so that a later save
    // is never labelled with another game's name.
    if (bytes) {
      loadROMData(*bytes);
      _romId = aRomId;
    }
  }
  if (!rom || !mmap) isCrash = true;
}

void NES::loadROMData(const KIROCore::Bytes& data) {
  // The new cartridge and its mapper are built aside: a load that fails leaves the console,
  // the tile numbering included, exactly as it was.
  const TileIds previousIds = tileIds;
  auto newRom = std::make_unique<ROM>(this);
  std::unique_ptr<MMAP> newMapper;
  try {
    newRom->load(data);
    newMapper = newRom->createMapper();
  } catch (...) {
    tileIds = previousIds;
    throw;
  }
  romData = data;
  rom = std::move(newRom);
  mmap = std::move(newMapper);
  reset();
  mmap->loadROM();
  int m;
  if (rom->fourScreen)
    m = ROM::FOURSCREEN_MIRRORING;
  else if (rom->mirroring == 0)
    m = ROM::HORIZONTAL_MIRRORING;
  else
    m = ROM::VERTICAL_MIRRORING;
  ppu->setMirroring(m);
}

void NES::reloadROM(bool aForce) {
  if (!_romId) return;
  const std::string previous = *_romId;
  if (aForce) _romId.reset();
  loadROM(previous);
}

void NES::frame(bool /*aIsSkip*/) {
  // Without a cartridge there is nothing to run.
  if (!mmap) {
    isCrash = true;
    return;
  }
  PPU& p = *ppu;
  CPU& c = *cpu;
  PAPU& a = *papu;
  // The sound unit's queued clock calls are applied however the frame ends.
  struct CloseQueue {
    PAPU& a;
    ~CloseQueue() { a.closeQueue(); }
  } closeQueue{a};
  p.startFrame();
  // Anything may have changed between two frames (a snapshot, the debug port).
  IdleLoop& idle = idleLoop;
  idle.clear();
  // Returns to $FFFF take no cycles; a program caught in a loop of nothing else would
  // never reach the end of the frame, so such a run counts as a crash.
  int zeroCycleRun = 0;
  do {
    int budget;
    // What the wait loop watch needs of the instruction, once its dots are taken.
    bool report = false;
    bool pending = false;
    int pcBefore = 0, cycles = 0;
    if (c.cyclesToHalt == 0 && idle.locked() && !c.irqRequested && !p.requestEndFrame &&
        (cycles = idle.skip(*this)) > 0) {
      // Passes of a locked wait loop up to the next event at once; the dots of the last
      // instruction taken, the one that meets the event, follow here.
      budget = 3 * cycles;
    } else if (c.cyclesToHalt == 0) {
      if (!c.irqRequested && !c.traceHook) {
        // A run of plain instructions, all but the last one taken care of.
        cycles = c.runPlain(mmap.get(), pcBefore);
        if (cycles < 0) continue;
      } else {
        pending = c.irqRequested;
        pcBefore = c.REG_PC;
        cycles = c.emulate();
      }
      if (cycles == 0 && ++zeroCycleRun > MAX_ZERO_CYCLE_RUN && !isCrash) {
        KIROCore::MyLog::log("Game crashed, no progress at address $" + toHex(c.REG_PC));
        isCrash = true;
      }
      report = idle.wantsReport(pcBefore, c.REG_PC);
      a.clockQueued(cycles);
      c.totalCycles += static_cast<unsigned>(cycles);
      budget = 3 * cycles;
    } else {
      idle.halted();
      if (c.cyclesToHalt > 8) {
        a.clockQueued(8);
        c.cyclesToHalt -= 8;
        c.totalCycles += 8;
        budget = 24;
      } else {
        a.clockQueued(c.cyclesToHalt);
        c.totalCycles += static_cast<unsigned>(c.cyclesToHalt);
        budget = 3 * c.cyclesToHalt;
        c.cyclesToHalt = 0;
      }
    }
    // The dots of the budget. Between scanline ends only the sprite-0 test can happen,
    // at the one dot where curX equals spr0HitX, so whole runs of dots are taken at once;
    // the nine-dot countdown to vertical blank goes dot by dot. Most instructions end
    // within the line, which the first test takes.
    if (const int end = p.curX + budget; end < 341 && !p.requestEndFrame) {
      if (p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY && p.spr0HitX >= p.curX && p.spr0HitX < end)
        p.setStatusFlag(PPU::STATUS_SPRITE0HIT, true);
      p.curX = end;
      if (report) idle.afterInstruction(*this, pcBefore, cycles, pending);
      continue;
    }
    while (budget > 0) {
      if (p.requestEndFrame) {
        if (p.curX == p.spr0HitX && p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY)
          p.setStatusFlag(PPU::STATUS_SPRITE0HIT, true);
        if (--p.nmiCounter == 0) {
          p.requestEndFrame = false;
          p.startVBlank(false);
          // The instruction's remaining dots, this one included, fall into the first line
          // of the next frame (a vertical-blank line, where nothing happens at a dot).
          p.curX = p.curX + budget < 341 ? p.curX + budget : 340;
          return;
        }
        budget--;
        if (++p.curX == 341) {
          p.curX = 0;
          p.endScanline();
        }
        continue;
      }
      const int run = budget < 341 - p.curX ? budget : 341 - p.curX;
      if (p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY && p.spr0HitX >= p.curX &&
          p.spr0HitX < p.curX + run)
        p.setStatusFlag(PPU::STATUS_SPRITE0HIT, true);
      p.curX += run;
      budget -= run;
      if (p.curX == 341) {
        p.curX = 0;
        p.endScanline();
      }
    }
    if (report) idle.afterInstruction(*this, pcBefore, cycles, pending);
  } while (!isCrash);
}

int NES::MapGUIKey(int aButon) {
  switch (aButon) {
    case GameCore::Up: return CONTROLLER::BUTTON_UP;
    case GameCore::Down: return CONTROLLER::BUTTON_DOWN;
    case GameCore::Left: return CONTROLLER::BUTTON_LEFT;
    case GameCore::Right: return CONTROLLER::BUTTON_RIGHT;
    case GameCore::ActionA: return CONTROLLER::BUTTON_A;
    case GameCore::ActionB: return CONTROLLER::BUTTON_B;
    case GameCore::Start: return CONTROLLER::BUTTON_START;
    case GameCore::Select: return CONTROLLER::BUTTON_SELECT;
    default: return -1;
  }
}

void NES::buttonDown(int controller, int button) {
  if (controller < 0 || controller > 1) return;
  controllers[controller].buttonDown(MapGUIKey(button));
}

void NES::buttonUp(int controller, int button) {
  if (controller < 0 || controller > 1) return;
  controllers[controller].buttonUp(MapGUIKey(button));
}

void NES::zapperMove(int x, int y) {
  if (!mmap) return;
  mmap->zapperX = x;
  mmap->zapperY = y;
}

void NES::zapperFireDown() {
  if (mmap) mmap->zapperFired = true;
}

void NES::zapperFireUp() {
  if (mmap) mmap->zapperFired = false;
}

bool NES::hasBatteryRam() const { return rom && mmap && rom->batteryRam; }

KIROCore::Bytes NES::getBatteryRam() const {
  if (!hasBatteryRam()) return {};
  KIROCore::Bytes out(BATTERY_RAM_SIZE);
  for (int i = 0; i < BATTERY_RAM_SIZE; i++) out[i] = static_cast<uint8_t>(cpu->mem[BATTERY_RAM_START + i]);
  return out;
}

bool NES::setBatteryRam(const KIROCore::Bytes& aData) {
  if (!hasBatteryRam() || aData.size() != static_cast<size_t>(BATTERY_RAM_SIZE)) return false;
  for (int i = 0; i < BATTERY_RAM_SIZE; i++) cpu->mem[BATTERY_RAM_START + i] = aData[i];
  return true;
}

}  // namespace NesCore
