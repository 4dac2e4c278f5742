/*
 * Decodes the processor's reads and writes by address and fills its memory and the picture unit's
 * pattern memory from the cartridge. Banks are copied in rather than mapped, so a read of program
 * ROM is a plain look into the processor's memory, and a bank switch costs a copy. Reads and
 * writes below 0x4018 but above internal RAM go through the register functions, which reach the
 * picture unit, the sound unit and the joypad ports. Each bank loader reduces its bank number
 * modulo the cartridge's count and then hands over to one of two copy functions. The console calls
 * reset before loadROM.
 */
#include "core/console/MMAP.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/ROM.h"
#include "core/video/PPU.h"
#include "util/base/MyLog.h"

namespace NesCore {

namespace {
constexpr int PRG_BANK_SIZE = 16384;
constexpr int CHR_BANK_SIZE = 4096;
}  // namespace

// Clears only the input state. The banks stay as they are until loadROM copies them.
void MMAP::reset() {
  zapperX = 0;
  zapperY = 0;
  joy1StrobeState = 0;
  joy2StrobeState = 0;
  joypadLastWrite = 0;
  zapperFired = false;
}

// Internal RAM repeats every 0x800 cells, so a write to 0x0805 lands in cell 5.
void MMAP::write(int address, int value) {
  std::vector<int>& mem = nes->cpu->mem;
  if (address < 0x2000) {
    mem[address & 0x7FF] = value;
  } else if (address < 0x4018) {
    // regWrite compares exact addresses, so the repeats of the eight picture registers are folded
    // first: 0x3FFE becomes 0x2006.
    if (address < 0x4000 && address > 0x2007) address = 0x2000 | (address & 7);
    regWrite(address, value);
  } else {
    // Unlike load, which wraps to 16 bits, a write beyond 0xFFFF is refused.
    if (address > 0xFFFF) throw std::runtime_error("Memory write outside the address space: " + std::to_string(address));
    // Program ROM is read-only; the cells below it are plain storage.
    if (address < 0x8000) mem[address] = value;
  }
}

// The qualified call bypasses virtual dispatch: a derived mapper's own write is not reached from
// here.
void MMAP::writelow(int address, int value) { MMAP::write(address, value); }

// The address wraps to 16 bits, so 0x10005 reads the same cell as 5.
int MMAP::load(int address) {
  const int a = address & 0xFFFF;
  if (a < 0x2000) return nes->cpu->mem[a & 0x7FF];
  if (a < 0x4018) return regLoad(a);
  return nes->cpu->mem[a];
}

// A read can change state: each joypad read with the strobe low moves that port on by one
// position.
int MMAP::regLoad(int address) {
  if (address < 0x2000) return 0;  // also negative addresses
  if (address < 0x4000) {
    switch (address & 7) {
      // Gives back the value regWrite last stored there, as it does for the next register.
      case 0: return nes->cpu->mem[0x2000];
      case 1: return nes->cpu->mem[0x2001];
      case 2: return nes->ppu->readStatusRegister();
      case 4: return nes->ppu->sramLoad();
      case 7: return nes->ppu->vramLoad();
      default: return 0;
    }
  }
  switch (address) {
    case 0x4015: return nes->papu->readReg(0x4015);
    case 0x4016: return joy1Read();
    // Bit 3 is the light sensor, bit 4 the trigger, and the second joypad's bit is merged in. A
    // coordinate of 0 counts as no aim. Trigger held, no white pixel and a pressed button give
    // 0x10 | 0x08 | 1 = 0x19.
    case 0x4017: {
      int gun = 0;
      // The sensor sees light unless the aim is on a white pixel of the picture.
      if (!(zapperX != 0 && zapperY != 0 && zapperPixelWhite())) gun |= 0x08;
      if (zapperFired) gun |= 0x10;
      return gun | (joy2Read() & 0xFFFF);
    }
    default: return 0;
  }
}

// Aims outside the 256x240 picture never see a white pixel.
bool MMAP::zapperPixelWhite() {
  // zapperMove stores the host's coordinates unchecked, so the range is tested here.
  if (zapperX < 0 || zapperX >= 256 || zapperY < 0 || zapperY >= 240) return false;
  return nes->ppu->isPixelWhite(zapperX, zapperY);
}

// Expects an address already folded by write. The two control values are also kept in memory,
// because regLoad answers from there.
void MMAP::regWrite(int address, int value) {
  PPU& ppu = *nes->ppu;
  switch (address) {
    case 0x2000:
      nes->cpu->mem[0x2000] = value;
      ppu.updateControlReg1(value);
      break;
    case 0x2001:
      nes->cpu->mem[0x2001] = value;
      ppu.updateControlReg2(value);
      break;
    case 0x2002: break;
    case 0x2003: ppu.writeSRAMAddress(value); break;
    case 0x2004: ppu.sramWrite(value); break;
    case 0x2005: ppu.scrollWrite(value); break;
    case 0x2006: ppu.writeVRAMAddress(value); break;
    case 0x2007: ppu.vramWrite(value); break;
    case 0x4014: ppu.sramDMA(value); break;
    case 0x4016:
      // Only the falling edge of the strobe bit rewinds both ports.
      if ((value & 1) == 0 && (joypadLastWrite & 1) == 1) {
        joy1StrobeState = 0;
        joy2StrobeState = 0;
      }
      // Stored after the comparison above, which needs the previous value. Writing 1 and then 0
      // rewinds; a second 0 does not.
      joypadLastWrite = value;
      break;
    default:
      // 0x4017 writes go to the sound unit, although reads of it return the second joypad and the
      // light gun.
      if ((address >= 0x4000 && address <= 0x4013) || address == 0x4015 || address == 0x4017)
        nes->papu->writeReg(address, value);
      break;
  }
}

namespace {
// One read of a joypad port: the eight buttons, then a fixed signature bit at position 19.
// While the strobe bit is 1 the controller reloads continuously: every read gives button A
// and the sequence stays where it is.
inline int joyRead(const CONTROLLER& pad, int& strobe, bool strobeHigh) {
  if (strobeHigh) return pad.read(CONTROLLER::BUTTON_A);
  const int s = strobe;
  int ret;
  if (s < 8)
    ret = pad.read(s);
  else
    ret = s == 19 ? 1 : 0;
  // The sequence repeats after 24 reads: positions 0-7 are buttons, 19 gives 1, and the others
  // from 8 to 23 give 0.
  strobe = s == 23 ? 0 : s + 1;
  return ret;
}
}  // namespace

int MMAP::joy1Read() { return joyRead(nes->controllers[0], joy1StrobeState, (joypadLastWrite & 1) != 0); }

int MMAP::joy2Read() { return joyRead(nes->controllers[1], joy2StrobeState, (joypadLastWrite & 1) != 0); }

// The reset request comes last, since the reset vector at $FFFC lies in the bank copied to $C000.
void MMAP::loadROM() {
  const ROM* rom = nes->rom.get();
  if (!rom || !rom->valid || rom->romCount <= 0) throw std::runtime_error("NoMapper: Invalid ROM! Unable to load.");
  loadPRGROM();
  loadCHRROM();
  loadBatteryRam();
  nes->cpu->requestIrq(CPU::IRQ_RESET);
}

// A single 16K bank appears in both halves, so code and vectors are found at $C000 too.
void MMAP::loadPRGROM() {
  const int count = nes->rom->romCount;
  loadRomBank(0, 0x8000);
  loadRomBank(count > 1 ? 1 : 0, 0xC000);
}

void MMAP::loadCHRROM() {
  const int count = nes->rom->vromCount;
  if (count <= 0) return;  // character RAM: the picture unit's own pattern memory stays
  loadVromBank(0, 0x0000);
  loadVromBank(count > 1 ? 1 : 0, 0x1000);
}

// Battery-backed RAM is laid over $6000-$7FFF by the host after the load
// (IKIROGame::setBatteryRam), from the file it keeps beside the cartridge.
void MMAP::loadBatteryRam() {}

// Bank 9 of 8 gives 1. The remainder keeps the sign in C++, so -1 stays -1 and throws.
int MMAP::prgBankIndex(int bank) const {
  const int count = nes->rom->romCount;
  if (count <= 0) throw std::runtime_error("The cartridge has no program banks.");
  const int b = bank % count;
  if (b < 0) throw std::runtime_error("Invalid program bank number: " + std::to_string(bank));
  return b;
}

int MMAP::chrBankIndex(int bank) const {
  const int count = nes->rom->vromCount;
  if (count <= 0) throw std::runtime_error("The cartridge has no character banks.");
  const int b = bank % count;
  if (b < 0) throw std::runtime_error("Invalid character bank number: " + std::to_string(bank));
  return b;
}

// Both ranges are tested before the copy starts, so a refused copy has changed nothing.
void MMAP::copyToCpu(const std::vector<int>& src, int offset, int length, int address) {
  std::vector<int>& mem = nes->cpu->mem;
  if (address < 0 || static_cast<size_t>(address) + length > mem.size() ||
      static_cast<size_t>(offset) + length > src.size())
    throw std::runtime_error("Program bank copy outside memory at address " + std::to_string(address));
  std::copy_n(src.begin() + offset, length, mem.begin() + address);
}

// Needs a bank already reduced by chrBankIndex, as it indexes the bank lists directly. Raw bytes
// and decoded tiles are updated together so that they describe the same patterns.
void MMAP::copyToPpu(int bank, int offset, int length, int address) {
  ROM& rom = *nes->rom;
  PPU& ppu = *nes->ppu;
  const std::vector<int>& src = rom.vrom[bank];
  if (address < 0 || static_cast<size_t>(address) + length > ppu.vramMem.size() ||
      static_cast<size_t>(offset) + length > src.size())
    throw std::runtime_error("Character bank copy outside video memory at address " + std::to_string(address));
  std::copy_n(src.begin() + offset, length, ppu.vramMem.begin() + address);
  // The pattern table covers 0x0000-0x1FFF only; tiles of copies above it have no slot.
  const auto& tiles = rom.vromTile[bank];
  // A tile takes 16 bytes. A 2K copy from offset 2048 to 0x1800 puts tiles 128-255 into slots
  // 384-511.
  const int firstSlot = address >> 4;
  const int firstTile = offset >> 4;
  const int count = length >> 4;
  for (int i = 0; i < count; i++) {
    const int slot = firstSlot + i;
    if (slot >= static_cast<int>(ppu.ptTile.size())) break;
    const size_t t = static_cast<size_t>(firstTile + i);
    if (t >= tiles.size()) throw std::runtime_error("Character bank without its pattern tiles.");
    ppu.ptTile[slot] = tiles[t];
  }
}

void MMAP::loadRomBank(int bank, int address) {
  copyToCpu(nes->rom->rom[prgBankIndex(bank)], 0, PRG_BANK_SIZE, address);
}

// Bank 1 takes 16K banks 2 and 3. With a single 16K bank both halves get bank 0.
void MMAP::load32kRomBank(int bank, int address) {
  loadRomBank(prgBankIndex(2 * bank), address);
  loadRomBank(prgBankIndex(2 * bank + 1), address + 0x4000);
}

// Bank 5 is the second half of 16K bank 2, at offset 8192.
void MMAP::load8kRomBank(int bank8k, int address) {
  copyToCpu(nes->rom->rom[prgBankIndex(bank8k / 2)], (bank8k % 2) * 8192, 8192, address);
}

void MMAP::loadVromBank(int bank, int address) {
  if (nes->rom->vromCount <= 0) return;
  // Called before the copy, while the picture unit still holds the old patterns.
  nes->ppu->triggerRendering();
  copyToPpu(chrBankIndex(bank), 0, CHR_BANK_SIZE, address);
}

// The start counts in 4K banks and each half wraps by itself: start 3 of 4 takes banks 3 and 0.
void MMAP::load8kVromBank(int bank4kStart, int address) {
  if (nes->rom->vromCount <= 0) return;
  nes->ppu->triggerRendering();
  loadVromBank(chrBankIndex(bank4kStart), address);
  loadVromBank(chrBankIndex(bank4kStart + 1), address + 0x1000);
}

void MMAP::load2kVromBank(int bank2k, int address) {
  if (nes->rom->vromCount <= 0) return;
  nes->ppu->triggerRendering();
  copyToPpu(chrBankIndex(bank2k / 2), (bank2k % 2) * 2048, 2048, address);
}

// Bank 6 lies in 4K bank 1 at offset 2048.
void MMAP::load1kVromBank(int bank1k, int address) {
  if (nes->rom->vromCount <= 0) return;
  nes->ppu->triggerRendering();
  copyToPpu(chrBankIndex(bank1k / 4), (bank1k % 4) * 1024, 1024, address);
}

// Does nothing here; a mapper with an interrupt counter overrides it.
void MMAP::clockIrqCounter() {}

void MMAP::latchAccess(int) {}

}  // namespace NesCore
