#include "core/console/mappers/MMAP5.h"

#include <stdexcept>

#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "util/base/MyLog.h"

namespace NesCore {

using KIROCore::MyLog;

void MMAP5::write(int address, int value) {
  if (address < 0x5000) {
    MMAP::write(address, value);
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
      case 0x5100: prg_size = value & 3; break;
      case 0x5101: chr_size = value & 3; break;
      case 0x5102: sram_we_a = value & 3; break;
      case 0x5103: sram_we_b = value & 3; break;
      case 0x5104: graphic_mode = value & 3; break;
      case 0x5105:
        nametable_mode = value;
        for (int n = 0; n < 4; n++) {
          nametable_type[n] = (value >> (2 * n)) & 3;
          load1kVromBank(nametable_type[n], 0x2000 + 0x400 * n);
        }
        break;
      case 0x5106: fill_chr = value; break;
      case 0x5107: fill_pal = value & 3; break;
      case 0x5200: split_control = value; break;
      case 0x5201: split_scroll = value; break;
      case 0x5202: split_page = value & 0x3F; break;
      case 0x5203:
        irq_line = value;
        MyLog::error("not implemented 7");
        break;
      case 0x5204:
        irq_enable = value;
        MyLog::error("not implemented 8");
        break;
      case 0x5205: mult_a = value; break;
      case 0x5206: mult_b = value; break;
      case 0x5113: MyLog::error("not implemented 1"); break;
      case 0x5114:
      case 0x5115:
      case 0x5116:
      case 0x5117: MyLog::error("not implemented 2"); break;
      default:
        if (address <= 0x5015) MyLog::error("not implemented 9");
        // Everything else from 0x5000 up is dropped, the processor memory included.
        break;
    }
  }
}

void MMAP5::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("UNROM: Invalid ROM! Unable to load.");
  const int last = 2 * rom->romCount - 1;
  load8kRomBank(last, 0x8000);
  load8kRomBank(last, 0xA000);
  load8kRomBank(last, 0xC000);
  load8kRomBank(last, 0xE000);
  loadCHRROM();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

}  // namespace NesCore
