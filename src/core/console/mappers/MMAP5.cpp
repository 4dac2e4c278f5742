#include "core/console/mappers/MMAP5.h"

#include <stdexcept>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "util/base/MyLog.h"

namespace NesCore {

using KIROCore::MyLog;

namespace {
constexpr int PRG_REGISTERS = 0x5114;  // $5114-$5117, in the processor memory
constexpr int EXPANSION_RAM = 0x5C00;
}  // namespace

void MMAP5::write(int address, int value) {
  if (address < 0x5000) {
    MMAP::write(address, value);
    return;
  }
  std::vector<int>& mem = nes->cpu->mem;
  if (address >= EXPANSION_RAM && address < 0x6000) {
    // Writable in every mode but the read-only one.
    if ((graphic_mode & 3) != 3) mem[address] = value & 0xFF;
    return;
  }
  if (address >= 0x6000 && address < 0x8000) {
    if (sram_we_a == 2 && sram_we_b == 1) mem[address] = value & 0xFF;
    return;
  }
  if (address >= 0x5120 && address <= 0x5127) {
    chr_mode = 0;
    MyLog::error("not implemented 5");
  } else if (address >= 0x5128 && address <= 0x512B) {
    chr_mode = 1;
    MyLog::error("not implemented 6");
  } else {
    switch (address) {
      case 0x5100:
        prg_size = value & 3;
        mapProgram();
        break;
      case 0x5101: chr_size = value & 3; break;
      case 0x5102: sram_we_a = value & 3; break;
      case 0x5103: sram_we_b = value & 3; break;
      case 0x5104: graphic_mode = value & 3; break;
      case 0x5105:
        nametable_mode = value & 0xFF;
        for (int n = 0; n < 4; n++) nametable_type[n] = (value >> (2 * n)) & 3;
        mapNameTables();
        break;
      case 0x5106: fill_chr = value; break;
      case 0x5107: fill_pal = value & 3; break;
      case 0x5200: split_control = value; break;
      case 0x5201: split_scroll = value; break;
      case 0x5202: split_page = value & 0x3F; break;
      case 0x5203: irq_line = value & 0xFF; break;
      case 0x5204:
        irq_enable = value & 0xFF;
        if (irqLine()) nes->cpu->requestIrq(CPU::IRQ_NORMAL);
        break;
      case 0x5205: mult_a = value & 0xFF; break;
      case 0x5206: mult_b = value & 0xFF; break;
      case 0x5113:
        // One 8 KB bank of work RAM: its bank register is kept, not used.
        mem[address] = value & 0xFF;
        MyLog::error("not implemented 1");
        break;
      case 0x5114:
      case 0x5115:
      case 0x5116:
      case 0x5117:
        mem[address] = value & 0xFF;
        mapProgram();
        break;
      default:
        if (address <= 0x5015) MyLog::error("not implemented 9");
        // Everything else from 0x5000 up is dropped, the processor memory included.
        break;
    }
  }
}

int MMAP5::load(int address) {
  const int a = address & 0xFFFF;
  if (a < 0x5000 || a >= 0x6000) return MMAP::load(address);
  switch (a) {
    case 0x5204: {
      // Pending and in-frame; the read acknowledges the interrupt.
      const PPU& ppu = *nes->ppu;
      const bool rendering = ppu.f_bgVisibility == 1 || ppu.f_spVisibility == 1;
      const int status = (irq_status & IRQ_PENDING) | (rendering ? irq_status & IN_FRAME : 0);
      irq_status &= ~IRQ_PENDING;
      return status;
    }
    case 0x5205: return ((mult_a & 0xFF) * (mult_b & 0xFF)) & 0xFF;
    case 0x5206: return ((mult_a & 0xFF) * (mult_b & 0xFF)) >> 8;
    default: break;
  }
  // Expansion RAM reads back in the RAM modes (2 and 3) only.
  if (a >= EXPANSION_RAM && (graphic_mode & 3) >= 2) return nes->cpu->mem[a];
  return 0;
}

void MMAP5::mapProgram() {
  const std::vector<int>& mem = nes->cpu->mem;
  const int r4 = mem[PRG_REGISTERS], r5 = mem[PRG_REGISTERS + 1], r6 = mem[PRG_REGISTERS + 2],
            r7 = mem[PRG_REGISTERS + 3];
  int banks[4];  // 8 KB banks at $8000, $A000, $C000, $E000
  switch (prg_size & 3) {
    case 0:  // one 32 KB bank
      for (int i = 0; i < 4; i++) banks[i] = (r7 & 0x7C) + i;
      break;
    case 1:  // two 16 KB banks
      banks[0] = r5 & 0x7E;
      banks[1] = banks[0] + 1;
      banks[2] = r7 & 0x7E;
      banks[3] = banks[2] + 1;
      break;
    case 2:  // 16 KB and two 8 KB
      banks[0] = r5 & 0x7E;
      banks[1] = banks[0] + 1;
      banks[2] = r6 & 0x7F;
      banks[3] = r7 & 0x7F;
      break;
    default:  // four 8 KB banks
      banks[0] = r4 & 0x7F;
      banks[1] = r5 & 0x7F;
      banks[2] = r6 & 0x7F;
      banks[3] = r7 & 0x7F;
      break;
  }
  for (int i = 0; i < 4; i++) load8kRomBank(banks[i], 0x8000 + 0x2000 * i);
  // Bit 7 clear in $5114-$5116 would put work RAM there; this board keeps program ROM.
  const bool ramWanted = ((prg_size & 3) == 3 && (r4 & 0x80) == 0) || ((prg_size & 3) >= 1 && (r5 & 0x80) == 0) ||
                         ((prg_size & 3) >= 2 && (r6 & 0x80) == 0);
  if (ramWanted) MyLog::error("not implemented 2");
}

void MMAP5::mapNameTables() {
  // The layouts of the picture unit: each quarter on name-table page 0 or 1.
  const std::array<int, 4>& t = nametable_type;
  int kind;
  if (t == std::array<int, 4>{0, 1, 0, 1})
    kind = ROM::VERTICAL_MIRRORING;
  else if (t == std::array<int, 4>{0, 0, 1, 1})
    kind = ROM::HORIZONTAL_MIRRORING;
  else if (t == std::array<int, 4>{0, 0, 0, 0})
    kind = ROM::SINGLESCREEN_MIRRORING;
  else if (t == std::array<int, 4>{1, 1, 1, 1})
    kind = ROM::SINGLESCREEN_MIRRORING2;
  else {
    // Expansion RAM or the fill page as a name table, or another mix of the two pages.
    MyLog::error("not implemented 10");
    return;
  }
  nes->ppu->setMirroring(kind);
}

// Called at the end of the pre-render line (scanline 20) and of each picture line (21-260)
// while the picture unit renders: the pre-render line starts the frame, and the end of
// picture line k - 1 is the start of line k, counted from the top of the picture.
void MMAP5::clockIrqCounter() {
  const int line = nes->ppu->scanline - 20;
  if (line <= 0) {
    irq_status = IN_FRAME;  // a new frame: in frame, nothing pending
    return;
  }
  if (line >= 240) {
    irq_status &= ~IN_FRAME;
    return;
  }
  if (line == (irq_line & 0xFF)) {
    irq_status |= IRQ_PENDING;
    if (irqLine()) nes->cpu->requestIrq(CPU::IRQ_NORMAL);
  }
}

void MMAP5::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("UNROM: Invalid ROM! Unable to load.");
  // Power-on: mode 3 with $5117 (and the other three) at $FF, the last 8 KB bank everywhere.
  prg_size = 3;
  for (int i = 0; i < 4; i++) nes->cpu->mem[PRG_REGISTERS + i] = 0xFF;
  mapProgram();
  loadCHRROM();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

}  // namespace NesCore
