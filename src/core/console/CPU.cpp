#include "core/console/CPU.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/audio/PAPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/OPDATA.h"
#include "core/video/PPU.h"
#include "util/base/MyLog.h"

// Sanitizers instrument every copy of code; see runPlain.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define PELINOR_SANITIZED_BUILD 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define PELINOR_SANITIZED_BUILD 1
#endif
#endif

namespace NesCore {

namespace {

// Register values restored from a snapshot may be anything; address and result arithmetic
// wraps at 32 bits instead of overflowing.
inline int wadd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int wsub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int word(int lo, int hi) {
  return static_cast<int>(static_cast<uint32_t>(lo) + (static_cast<uint32_t>(hi) << 8));
}

// The memory map's read: the address is reduced to 16 bits; internal RAM and cartridge
// memory from 0x6000 are read here, the register block and the mapper's own space
// 0x4018-0x5FFF through the memory map.
[[gnu::always_inline]] inline int mapRead(const int* m, MMAP* map, int addr) {
  const int a = addr & 0xFFFF;
  if (a >= 0x6000) return m[a];
  if (a < 0x2000) return m[a & 0x7FF];
  if (a < 0x4018) return map->regLoad(a);
  return map->load(a);
}

// The processor's own read: internal RAM by the unreduced address, the rest as the memory map.
[[gnu::always_inline]] inline int cpuRead(const int* m, MMAP* map, int addr) {
  if (addr < 0x2000) return m[addr & 0x7FF];
  return mapRead(m, map, addr);
}

// A pointer in the zero page: its second byte wraps from $FF to $00, as on the 6502.
[[gnu::always_inline]] inline int zeroPagePointer(const int* m, int zp) {
  return word(m[zp & 0xFF], m[((zp & 0xFF) + 1) & 0xFF]);
}

// Two bytes through the memory map, the low byte read first (a register read has effects).
[[gnu::noinline]] int mapRead16(const int* m, MMAP* map, int addr) {
  const int lo = mapRead(m, map, addr);
  return word(lo, mapRead(m, map, wadd(addr, 1)));
}

// Two bytes at addr and addr + 1 (no wrap at a page end). Both in cartridge space, the
// common case for operands, they are plain memory.
[[gnu::always_inline]] inline int cpuRead16(const int* m, MMAP* map, int addr) {
  if (static_cast<uint32_t>(addr) - 0x4018u < 0xFFFFu - 0x4018u) return word(m[addr], m[addr + 1]);
  if (addr <= 0x1FFE) return word(m[addr & 0x7FF], m[wadd(addr, 1) & 0x7FF]);
  return mapRead16(m, map, addr);
}

[[gnu::always_inline]] inline void cpuWrite(int* m, MMAP* map, int addr, int val) {
  if (addr < 0x2000)
    m[addr & 0x7FF] = val;
  else
    map->write(addr, val);
}

// An interrupt vector: low byte | high byte << 8.
inline int vectorValue(int lo, int hi) {
  return static_cast<int>(static_cast<uint32_t>(lo) | (static_cast<uint32_t>(hi) << 8));
}

inline int bit7(int v) { return (v >> 7) & 1; }

// Upper-case hexadecimal without leading zeros.
std::string hex(uint32_t v) {
  char buf[12];
  std::snprintf(buf, sizeof buf, "%X", static_cast<unsigned>(v));
  return buf;
}


}  // namespace

CPU::CPU(NES* aOtherNes) : nes(aOtherNes) { reset(); }

void CPU::reset() {
  mem.assign(65536, 0);
  for (int i = 0; i < 0x2000; i++) mem[i] = 0xFF;
  for (int b = 0; b < 0x2000; b += 0x800) {
    mem[b + 8] = 0xF7;
    mem[b + 9] = 0xEF;
    mem[b + 10] = 0xDF;
    mem[b + 15] = 0xBF;
  }
  REG_ACC = REG_X = REG_Y = 0;
  REG_SP = 0x1FF;
  REG_PC = REG_PC_NEW = 0x7FFF;
  REG_STATUS = 0x28;
  F_CARRY = 0;
  F_DECIMAL = 0;
  F_INTERRUPT = F_INTERRUPT_NEW = 1;
  F_OVERFLOW = 0;
  F_SIGN = 0;
  F_ZERO = 1;
  F_NOTUSED = F_NOTUSED_NEW = 1;
  F_BRK = F_BRK_NEW = 1;
  opdata = OPDATA().opdata;
  cyclesToHalt = 0;
  crash = false;
  irqRequested = false;
  irqType = IRQ_NORMAL;
  totalCycles = 7;
}

void CPU::requestIrq(int type) {
  // A pending request is never replaced by a normal one.
  if (irqRequested && type == IRQ_NORMAL) return;
  irqRequested = true;
  irqType = type;
}

int CPU::mapLoad(int addr) {
  MMAP* map = nes->mmap.get();
  if (!map) throwNoCartridge();
  return mapRead(mem.data(), map, addr);
}

void CPU::mapWrite(int addr, int val) {
  if (addr < 0x2000) {
    mem[addr & 0x7FF] = val;
    return;
  }
  MMAP* map = nes->mmap.get();
  if (!map) throwNoCartridge();
  map->write(addr, val);
}

int CPU::load(int addr) {
  if (addr < 0x2000) return mem[addr & 0x7FF];
  return mapLoad(addr);
}

int CPU::load16bit(int addr) {
  if (addr <= 0x1FFE) return word(mem[addr & 0x7FF], mem[wadd(addr, 1) & 0x7FF]);
  const int lo = mapLoad(addr);  // the low byte first: a register read has effects
  return word(lo, mapLoad(wadd(addr, 1)));
}

void CPU::write(int addr, int val) { mapWrite(addr, val); }

void CPU::push(int value) {
  mapWrite(REG_SP, value);
  REG_SP = 0x100 | (wsub(REG_SP, 1) & 0xFF);
}

int CPU::pull() {
  REG_SP = 0x100 | (wadd(REG_SP, 1) & 0xFF);
  return mem[REG_SP];
}

int CPU::getStatus() const {
  return F_CARRY | ((F_ZERO == 0 ? 1 : 0) << 1) | (F_INTERRUPT << 2) | (F_DECIMAL << 3) | (F_BRK << 4) |
         (F_NOTUSED << 5) | (F_OVERFLOW << 6) | (F_SIGN << 7);
}

void CPU::doIrq(int status) {
  REG_PC_NEW = wadd(REG_PC_NEW, 1);
  push((REG_PC_NEW >> 8) & 0xFF);
  push(REG_PC_NEW & 0xFF);
  push(status);
  F_INTERRUPT_NEW = 1;
  F_BRK_NEW = 0;
  REG_PC_NEW = wsub(vectorValue(mapLoad(0xFFFE), mapLoad(0xFFFF)), 1);
}

void CPU::doNonMaskableInterrupt(int status) {
  // Vertical-blank interrupts are only taken while bit 7 of the first control register is set.
  if ((mapLoad(0x2000) & 0x80) == 0) return;
  REG_PC_NEW = wadd(REG_PC_NEW, 1);
  push((REG_PC_NEW >> 8) & 0xFF);
  push(REG_PC_NEW & 0xFF);
  push(status);
  // Like every interrupt, it masks the normal ones until the handler returns.
  F_INTERRUPT_NEW = 1;
  REG_PC_NEW = wsub(vectorValue(mapLoad(0xFFFA), mapLoad(0xFFFB)), 1);
}

bool CPU::irqLineHeld() const {
  const PAPU& a = *nes->papu;
  return (a.frameIrqActive && a.frameIrqEnabled) || a.dmc.irqGenerated || (nes->mmap && nes->mmap->irqLine());
}

void CPU::doResetInterrupt() { REG_PC_NEW = wsub(vectorValue(mapLoad(0xFFFC), mapLoad(0xFFFD)), 1); }

[[gnu::noinline]] void CPU::serviceInterrupt() {
  REG_PC_NEW = REG_PC;
  F_INTERRUPT_NEW = F_INTERRUPT;
  const int status = getStatus();
  switch (irqType) {
    case IRQ_RESET: doResetInterrupt(); break;
    case IRQ_NMI: doNonMaskableInterrupt(status); break;
    case IRQ_NORMAL:
      if (F_INTERRUPT == 0) doIrq(status);
      break;
    default: break;
  }
  REG_PC = REG_PC_NEW;
  F_INTERRUPT = F_INTERRUPT_NEW;
  F_BRK = F_BRK_NEW;
  irqRequested = false;
  pollIrqLine();
}

// A normal interrupt request is a level: a source (a mapper, the frame counter, the sample
// channel) holds it until it withdraws it. A request made while the I flag masks it is not
// kept as such; the line is looked at again whenever the flag opens (CLI, PLP, RTI) and
// after an interrupt that left it open, so it is taken then if still held.
void CPU::pollIrqLine() {
  if (F_INTERRUPT == 0 && !irqRequested && irqLineHeld()) {
    irqRequested = true;
    irqType = IRQ_NORMAL;
  }
}

int CPU::fetchOutsideCartridge(MMAP* map, int addr) { return mapRead(mem.data(), map, addr); }

// A memory cell restored from damaged data may hold a value that is not a byte.
void CPU::throwNoByte(int addr, int value) {
  throw std::runtime_error("CPU: memory cell $" + hex(addr) + " holds no byte value: " + std::to_string(value));
}

int CPU::emulateAfterPrelude(MMAP* map) {
  if (irqRequested) serviceInterrupt();
  if (traceHook) traceHook(traceCtx, *this);
  return fetchAndExecute<false>(map);
}

int CPU::executeDecoded(MMAP* map, int* m, int p, int e) { return execute<-1>(map, m, p, e); }

void CPU::throwNoCartridge() { throw std::runtime_error("CPU: no cartridge loaded"); }

// ---------------------------------------------------------------------------
// The shared parts of the instructions. Register values restored from a snapshot may be
// anything, so the arithmetic wraps instead of overflowing.

inline void CPU::branch(bool aTaken, int aTarget, int& aCycles) {
  if (!aTaken) return;
  // REG_PC + 1 is the next instruction, aTarget + 1 the branch target.
  aCycles += ((wadd(REG_PC, 1) ^ wadd(aTarget, 1)) & 0xFF00) == 0 ? 1 : 2;
  REG_PC = aTarget;
}

inline void CPU::compare(int aRegister, int aValue) {
  const int t = wsub(aRegister, aValue);
  F_CARRY = t >= 0 ? 1 : 0;
  F_SIGN = bit7(t);
  F_ZERO = t & 0xFF;
}

inline void CPU::addWithCarry(int aValue) {
  const int t = wadd(wadd(REG_ACC, aValue), F_CARRY);
  F_OVERFLOW = ((REG_ACC ^ aValue) & 0x80) == 0 && ((REG_ACC ^ t) & 0x80) != 0 ? 1 : 0;
  F_CARRY = t > 255 ? 1 : 0;
  F_SIGN = bit7(t);
  F_ZERO = t & 0xFF;
  REG_ACC = t & 0xFF;
}

// A - M - (1 - carry) is A + (255 - M) + carry with the carry out of the byte.
inline void CPU::subtractWithCarry(int aValue) { addWithCarry(aValue ^ 0xFF); }

inline void CPU::setSignZero(int aValue) {
  F_SIGN = bit7(aValue);
  F_ZERO = aValue;
}

inline int CPU::shiftLeft(int aValue) {
  F_CARRY = bit7(aValue);
  const int r = (aValue << 1) & 0xFF;
  setSignZero(r);
  return r;
}

inline int CPU::shiftRight(int aValue) {
  F_CARRY = aValue & 1;
  const int r = aValue >> 1;
  F_SIGN = 0;
  F_ZERO = r;
  return r;
}

inline int CPU::rotateLeft(int aValue) {
  const int r = wadd((aValue << 1) & 0xFF, F_CARRY);
  F_CARRY = bit7(aValue);
  setSignZero(r);
  return r;
}

inline int CPU::rotateRight(int aValue) {
  const int r = wadd(aValue >> 1, F_CARRY << 7);
  F_CARRY = aValue & 1;
  setSignZero(r);
  return r;
}

template <int kOp>
[[gnu::always_inline]] inline int CPU::execute(MMAP* const map, int* const m, const int p, int e) {
  if constexpr (kOp >= 0) e = OPDATA::TABLE[kOp] != 255 ? OPDATA::TABLE[kOp] : OPDATA::UNDOCUMENTED[kOp];
  const int inst = e & 0xFF;
  const int mode = (e >> 8) & 0xFF;
  int cycles = (e >> 24) & 0xFF;
  REG_PC = wadd(p, (e >> 16) & 0xFF);

  // Effective address and the page-cross penalty of the mode.
  int addr = 0;
  int add = 0;
  switch (mode) {
    case OPDATA::ADDR_ZP: addr = cpuRead(m, map, wadd(p, 2)); break;
    case OPDATA::ADDR_REL: {
      const int o = cpuRead(m, map, wadd(p, 2));
      addr = o < 0x80 ? wadd(REG_PC, o) : wsub(wadd(REG_PC, o), 256);
      break;
    }
    case OPDATA::ADDR_IMP: addr = 0; break;
    case OPDATA::ADDR_ABS: addr = cpuRead16(m, map, wadd(p, 2)); break;
    case OPDATA::ADDR_ACC: addr = REG_ACC; break;
    case OPDATA::ADDR_IMM: addr = REG_PC; break;
    case OPDATA::ADDR_ZPX: addr = wadd(cpuRead(m, map, wadd(p, 2)), REG_X) & 0xFF; break;
    case OPDATA::ADDR_ZPY: addr = wadd(cpuRead(m, map, wadd(p, 2)), REG_Y) & 0xFF; break;
    case OPDATA::ADDR_ABSX: {
      const int b = cpuRead16(m, map, wadd(p, 2));
      addr = wadd(b, REG_X);
      add = ((addr ^ b) & 0xFF00) != 0 ? 1 : 0;
      break;
    }
    case OPDATA::ADDR_ABSY: {
      const int b = cpuRead16(m, map, wadd(p, 2));
      addr = wadd(b, REG_Y);
      add = ((addr ^ b) & 0xFF00) != 0 ? 1 : 0;
      break;
    }
    case OPDATA::ADDR_PREIDXIND:
      // The index wraps within the zero page and costs no cycle.
      addr = zeroPagePointer(m, wadd(cpuRead(m, map, wadd(p, 2)), REG_X));
      break;
    case OPDATA::ADDR_POSTIDXIND: {
      const int b = zeroPagePointer(m, cpuRead(m, map, wadd(p, 2)));
      addr = wadd(b, REG_Y);
      add = ((addr ^ b) & 0xFF00) != 0 ? 1 : 0;
      break;
    }
    case OPDATA::ADDR_INDABS: {
      // The pointer is read through the memory map (internal RAM mirrored like any read);
      // its high byte comes from the same page as the low byte, the low byte first.
      const int q = cpuRead16(m, map, wadd(p, 2));
      const int r = (q & 0xFF00) | (wadd(q, 1) & 0xFF);
      const int lo = mapRead(m, map, q);
      addr = word(lo, mapRead(m, map, r));
      break;
    }
    default: break;
  }
  addr &= 0xFFFF;

  switch (inst) {
    // Each operand is read once: a read of a register with side effects has them once.
    case OPDATA::INS_ADC:
      addWithCarry(cpuRead(m, map, addr));
      cycles += add;
      break;
    case OPDATA::INS_AND:
      REG_ACC = REG_ACC & cpuRead(m, map, addr);
      setSignZero(REG_ACC);
      if (mode != OPDATA::ADDR_POSTIDXIND) cycles += add;
      break;
    case OPDATA::INS_ASL:
      if (mode == OPDATA::ADDR_ACC)
        REG_ACC = shiftLeft(REG_ACC);
      else
        cpuWrite(m, map, addr, shiftLeft(cpuRead(m, map, addr)));
      break;

    case OPDATA::INS_BCC: branch(F_CARRY == 0, addr, cycles); break;
    case OPDATA::INS_BCS: branch(F_CARRY == 1, addr, cycles); break;
    case OPDATA::INS_BEQ: branch(F_ZERO == 0, addr, cycles); break;
    case OPDATA::INS_BMI: branch(F_SIGN == 1, addr, cycles); break;
    case OPDATA::INS_BNE: branch(F_ZERO != 0, addr, cycles); break;
    case OPDATA::INS_BPL: branch(F_SIGN == 0, addr, cycles); break;
    case OPDATA::INS_BVC: branch(F_OVERFLOW == 0, addr, cycles); break;
    case OPDATA::INS_BVS: branch(F_OVERFLOW == 1, addr, cycles); break;

    case OPDATA::INS_BIT: {
      const int v = cpuRead(m, map, addr);
      F_SIGN = bit7(v);
      F_OVERFLOW = (v >> 6) & 1;
      F_ZERO = REG_ACC & v;
      break;
    }
    case OPDATA::INS_BRK:
      REG_PC = wadd(REG_PC, 2);
      push((REG_PC >> 8) & 0xFF);
      push(REG_PC & 0xFF);
      F_BRK = 1;
      push(getStatus() | 0x10);
      F_INTERRUPT = 1;
      REG_PC = wsub(cpuRead16(m, map, 0xFFFE), 1);
      break;
    case OPDATA::INS_CLC: F_CARRY = 0; break;
    case OPDATA::INS_CLD: F_DECIMAL = 0; break;
    case OPDATA::INS_CLI:
      F_INTERRUPT = 0;
      pollIrqLine();
      break;
    case OPDATA::INS_CLV: F_OVERFLOW = 0; break;
    // CPX and CPY have no indexed modes, so their penalty is always 0.
    case OPDATA::INS_CMP:
      compare(REG_ACC, cpuRead(m, map, addr));
      cycles += add;
      break;
    case OPDATA::INS_CPX:
      compare(REG_X, cpuRead(m, map, addr));
      cycles += add;
      break;
    case OPDATA::INS_CPY:
      compare(REG_Y, cpuRead(m, map, addr));
      cycles += add;
      break;
    case OPDATA::INS_DEC: {
      const int v = wsub(cpuRead(m, map, addr), 1);
      F_SIGN = bit7(v);
      F_ZERO = v & 0xFF;
      cpuWrite(m, map, addr, v & 0xFF);
      break;
    }
    case OPDATA::INS_DEX:
      REG_X = wsub(REG_X, 1) & 0xFF;
      setSignZero(REG_X);
      break;
    case OPDATA::INS_DEY:
      REG_Y = wsub(REG_Y, 1) & 0xFF;
      setSignZero(REG_Y);
      break;
    case OPDATA::INS_EOR:
      REG_ACC = (REG_ACC ^ cpuRead(m, map, addr)) & 0xFF;
      setSignZero(REG_ACC);
      cycles += add;
      break;
    case OPDATA::INS_INC: {
      const int v = wadd(cpuRead(m, map, addr), 1);
      F_SIGN = bit7(v);
      F_ZERO = v & 0xFF;
      cpuWrite(m, map, addr, v & 0xFF);
      break;
    }
    case OPDATA::INS_INX:
      REG_X = wadd(REG_X, 1) & 0xFF;
      setSignZero(REG_X);
      break;
    case OPDATA::INS_INY:
      REG_Y = wadd(REG_Y, 1) & 0xFF;
      setSignZero(REG_Y);
      break;
    case OPDATA::INS_JMP: REG_PC = addr - 1; break;
    case OPDATA::INS_JSR:
      // REG_PC already points at the last byte of the instruction: the return address minus 1.
      push((REG_PC >> 8) & 0xFF);
      push(REG_PC & 0xFF);
      REG_PC = addr - 1;
      break;
    case OPDATA::INS_LDA:
      REG_ACC = cpuRead(m, map, addr);
      setSignZero(REG_ACC);
      cycles += add;
      break;
    case OPDATA::INS_LDX:
      REG_X = cpuRead(m, map, addr);
      setSignZero(REG_X);
      cycles += add;
      break;
    case OPDATA::INS_LDY:
      REG_Y = cpuRead(m, map, addr);
      setSignZero(REG_Y);
      cycles += add;
      break;
    case OPDATA::INS_LSR:
      if (mode == OPDATA::ADDR_ACC)
        REG_ACC = shiftRight(REG_ACC);
      else
        cpuWrite(m, map, addr, shiftRight(cpuRead(m, map, addr)));
      break;
    case OPDATA::INS_NOP:
      // The undocumented forms with an operand read it (a register read has its effects)
      // and take the page-cross cycle; $EA and the immediate forms read nothing.
      if (mode == OPDATA::ADDR_ZP || mode == OPDATA::ADDR_ZPX || mode == OPDATA::ADDR_ABS ||
          mode == OPDATA::ADDR_ABSX) {
        (void)cpuRead(m, map, addr);
        cycles += add;
      }
      break;
    case OPDATA::INS_ORA:
      REG_ACC = (REG_ACC | cpuRead(m, map, addr)) & 0xFF;
      setSignZero(REG_ACC);
      if (mode != OPDATA::ADDR_POSTIDXIND) cycles += add;
      break;
    case OPDATA::INS_PHA: push(REG_ACC); break;
    case OPDATA::INS_PHP:
      F_BRK = 1;
      push(getStatus() | 0x10);
      break;
    case OPDATA::INS_PLA:
      REG_ACC = pull();
      setSignZero(REG_ACC);
      break;
    case OPDATA::INS_PLP: {
      const int v = pull();
      F_CARRY = v & 1;
      F_ZERO = ((v >> 1) & 1) == 1 ? 0 : 1;
      F_INTERRUPT = (v >> 2) & 1;
      F_DECIMAL = (v >> 3) & 1;
      F_BRK = (v >> 4) & 1;
      F_OVERFLOW = (v >> 6) & 1;
      F_SIGN = (v >> 7) & 1;
      F_NOTUSED = 1;
      pollIrqLine();
      break;
    }
    case OPDATA::INS_ROL:
      if (mode == OPDATA::ADDR_ACC)
        REG_ACC = rotateLeft(REG_ACC);
      else
        cpuWrite(m, map, addr, rotateLeft(cpuRead(m, map, addr)));
      break;
    case OPDATA::INS_ROR:
      if (mode == OPDATA::ADDR_ACC)
        REG_ACC = rotateRight(REG_ACC);
      else
        cpuWrite(m, map, addr, rotateRight(cpuRead(m, map, addr)));
      break;
    case OPDATA::INS_RTI: {
      const int v = pull();
      F_CARRY = v & 1;
      F_ZERO = ((v >> 1) & 1) == 1 ? 0 : 1;
      F_INTERRUPT = (v >> 2) & 1;
      F_DECIMAL = (v >> 3) & 1;
      F_BRK = (v >> 4) & 1;
      F_NOTUSED = (v >> 5) & 1;
      F_OVERFLOW = (v >> 6) & 1;
      F_SIGN = (v >> 7) & 1;
      const int lo = pull();
      const int hi = pull();
      REG_PC = word(lo, hi);
      pollIrqLine();
      if (REG_PC == 0xFFFF) return 0;
      REG_PC--;
      F_NOTUSED = 1;
      break;
    }
    case OPDATA::INS_RTS: {
      const int lo = pull();
      const int hi = pull();
      REG_PC = word(lo, hi);
      if (REG_PC == 0xFFFF) return 0;
      break;
    }
    case OPDATA::INS_SBC:
      subtractWithCarry(cpuRead(m, map, addr));
      if (mode != OPDATA::ADDR_POSTIDXIND) cycles += add;
      break;
    case OPDATA::INS_SEC: F_CARRY = 1; break;
    case OPDATA::INS_SED: F_DECIMAL = 1; break;
    case OPDATA::INS_SEI: F_INTERRUPT = 1; break;
    case OPDATA::INS_STA: cpuWrite(m, map, addr, REG_ACC); break;
    case OPDATA::INS_STX: cpuWrite(m, map, addr, REG_X); break;
    case OPDATA::INS_STY: cpuWrite(m, map, addr, REG_Y); break;
    case OPDATA::INS_TAX:
      REG_X = REG_ACC;
      setSignZero(REG_ACC);
      break;
    case OPDATA::INS_TAY:
      REG_Y = REG_ACC;
      setSignZero(REG_ACC);
      break;
    case OPDATA::INS_TSX:
      REG_X = wsub(REG_SP, 0x100);
      F_SIGN = bit7(REG_SP);
      F_ZERO = REG_X;
      break;
    case OPDATA::INS_TXA:
      REG_ACC = REG_X;
      setSignZero(REG_X);
      break;
    case OPDATA::INS_TXS: REG_SP = 0x100 | (REG_X & 0xFF); break;
    case OPDATA::INS_TYA:
      REG_ACC = REG_Y;
      setSignZero(REG_Y);
      break;

    // ---- the undocumented opcodes ----
    case OPDATA::INS_LAX:
      REG_ACC = REG_X = cpuRead(m, map, addr);
      setSignZero(REG_ACC);
      cycles += add;
      break;
    case OPDATA::INS_SAX: cpuWrite(m, map, addr, REG_ACC & REG_X); break;
    // Read-modify-write, then the ALU operation with the written value.
    case OPDATA::INS_DCP: {
      const int v = wsub(cpuRead(m, map, addr), 1) & 0xFF;
      cpuWrite(m, map, addr, v);
      compare(REG_ACC, v);
      break;
    }
    case OPDATA::INS_ISC: {
      const int v = wadd(cpuRead(m, map, addr), 1) & 0xFF;
      cpuWrite(m, map, addr, v);
      subtractWithCarry(v);
      break;
    }
    case OPDATA::INS_SLO: {
      const int v = shiftLeft(cpuRead(m, map, addr));
      cpuWrite(m, map, addr, v);
      REG_ACC = (REG_ACC | v) & 0xFF;
      setSignZero(REG_ACC);
      break;
    }
    case OPDATA::INS_RLA: {
      const int v = rotateLeft(cpuRead(m, map, addr));
      cpuWrite(m, map, addr, v);
      REG_ACC = REG_ACC & v & 0xFF;
      setSignZero(REG_ACC);
      break;
    }
    case OPDATA::INS_SRE: {
      const int v = shiftRight(cpuRead(m, map, addr));
      cpuWrite(m, map, addr, v);
      REG_ACC = (REG_ACC ^ v) & 0xFF;
      setSignZero(REG_ACC);
      break;
    }
    case OPDATA::INS_RRA: {
      const int v = rotateRight(cpuRead(m, map, addr));
      cpuWrite(m, map, addr, v);
      addWithCarry(v);
      break;
    }
    // Immediate operations.
    case OPDATA::INS_ANC:
      REG_ACC = REG_ACC & cpuRead(m, map, addr) & 0xFF;
      setSignZero(REG_ACC);
      F_CARRY = F_SIGN;
      break;
    case OPDATA::INS_ALR: REG_ACC = shiftRight(REG_ACC & cpuRead(m, map, addr) & 0xFF); break;
    case OPDATA::INS_ARR: {
      const int v = REG_ACC & cpuRead(m, map, addr) & 0xFF;
      REG_ACC = (v >> 1) | ((F_CARRY & 1) << 7);
      setSignZero(REG_ACC);
      F_CARRY = (REG_ACC >> 6) & 1;
      F_OVERFLOW = ((REG_ACC >> 6) ^ (REG_ACC >> 5)) & 1;
      break;
    }
    case OPDATA::INS_AXS: {
      const int t = wsub(REG_ACC & REG_X & 0xFF, cpuRead(m, map, addr));
      F_CARRY = t >= 0 ? 1 : 0;
      REG_X = t & 0xFF;
      setSignZero(REG_X);
      break;
    }
    // The unstable ones, as most chips behave: XAA with the common constant $EE, LXA as a
    // plain load of both registers.
    case OPDATA::INS_XAA:
      REG_ACC = (REG_ACC | 0xEE) & REG_X & cpuRead(m, map, addr) & 0xFF;
      setSignZero(REG_ACC);
      break;
    case OPDATA::INS_LXA:
      REG_ACC = REG_X = cpuRead(m, map, addr) & 0xFF;
      setSignZero(REG_ACC);
      break;
    case OPDATA::INS_LAS: {
      const int v = cpuRead(m, map, addr) & REG_SP & 0xFF;
      REG_ACC = REG_X = v;
      REG_SP = 0x100 | v;
      setSignZero(v);
      cycles += add;
      break;
    }
    // Stores of a register ANDed with the high byte of the unindexed address plus 1; when
    // the index crosses a page, that value also replaces the high byte of the address.
    case OPDATA::INS_AHX:
    case OPDATA::INS_TAS:
    case OPDATA::INS_SHY:
    case OPDATA::INS_SHX: {
      const int base = wsub(addr, mode == OPDATA::ADDR_ABSX ? REG_X : REG_Y) & 0xFFFF;
      int v;
      if (inst == OPDATA::INS_SHY) {
        v = REG_Y;
      } else if (inst == OPDATA::INS_SHX) {
        v = REG_X;
      } else {
        v = REG_ACC & REG_X;
        if (inst == OPDATA::INS_TAS) REG_SP = 0x100 | (v & 0xFF);
      }
      v &= ((base >> 8) + 1) & 0xFF;
      const int target = ((base ^ addr) & 0xFF00) != 0 ? ((v << 8) | (addr & 0xFF)) & 0xFFFF : addr;
      cpuWrite(m, map, target, v);
      break;
    }
    default:
      // An opcode that halts the chip: the console stops; the program counter stays on it.
      KIROCore::MyLog::log("Game crashed, invalid opcode at address $" + hex(static_cast<uint32_t>(p)));
      nes->isCrash = true;
      return 0;
  }
  return cycles;
}

// Every opcode, for code made once per opcode.
#define OP_LIST(X) \
  X(0x00) X(0x01) X(0x02) X(0x03) X(0x04) X(0x05) X(0x06) X(0x07) X(0x08) X(0x09) X(0x0A) X(0x0B) X(0x0C) X(0x0D) X(0x0E) X(0x0F) \
  X(0x10) X(0x11) X(0x12) X(0x13) X(0x14) X(0x15) X(0x16) X(0x17) X(0x18) X(0x19) X(0x1A) X(0x1B) X(0x1C) X(0x1D) X(0x1E) X(0x1F) \
  X(0x20) X(0x21) X(0x22) X(0x23) X(0x24) X(0x25) X(0x26) X(0x27) X(0x28) X(0x29) X(0x2A) X(0x2B) X(0x2C) X(0x2D) X(0x2E) X(0x2F) \
  X(0x30) X(0x31) X(0x32) X(0x33) X(0x34) X(0x35) X(0x36) X(0x37) X(0x38) X(0x39) X(0x3A) X(0x3B) X(0x3C) X(0x3D) X(0x3E) X(0x3F) \
  X(0x40) X(0x41) X(0x42) X(0x43) X(0x44) X(0x45) X(0x46) X(0x47) X(0x48) X(0x49) X(0x4A) X(0x4B) X(0x4C) X(0x4D) X(0x4E) X(0x4F) \
  X(0x50) X(0x51) X(0x52) X(0x53) X(0x54) X(0x55) X(0x56) X(0x57) X(0x58) X(0x59) X(0x5A) X(0x5B) X(0x5C) X(0x5D) X(0x5E) X(0x5F) \
  X(0x60) X(0x61) X(0x62) X(0x63) X(0x64) X(0x65) X(0x66) X(0x67) X(0x68) X(0x69) X(0x6A) X(0x6B) X(0x6C) X(0x6D) X(0x6E) X(0x6F) \
  X(0x70) X(0x71) X(0x72) X(0x73) X(0x74) X(0x75) X(0x76) X(0x77) X(0x78) X(0x79) X(0x7A) X(0x7B) X(0x7C) X(0x7D) X(0x7E) X(0x7F) \
  X(0x80) X(0x81) X(0x82) X(0x83) X(0x84) X(0x85) X(0x86) X(0x87) X(0x88) X(0x89) X(0x8A) X(0x8B) X(0x8C) X(0x8D) X(0x8E) X(0x8F) \
  X(0x90) X(0x91) X(0x92) X(0x93) X(0x94) X(0x95) X(0x96) X(0x97) X(0x98) X(0x99) X(0x9A) X(0x9B) X(0x9C) X(0x9D) X(0x9E) X(0x9F) \
  X(0xA0) X(0xA1) X(0xA2) X(0xA3) X(0xA4) X(0xA5) X(0xA6) X(0xA7) X(0xA8) X(0xA9) X(0xAA) X(0xAB) X(0xAC) X(0xAD) X(0xAE) X(0xAF) \
  X(0xB0) X(0xB1) X(0xB2) X(0xB3) X(0xB4) X(0xB5) X(0xB6) X(0xB7) X(0xB8) X(0xB9) X(0xBA) X(0xBB) X(0xBC) X(0xBD) X(0xBE) X(0xBF) \
  X(0xC0) X(0xC1) X(0xC2) X(0xC3) X(0xC4) X(0xC5) X(0xC6) X(0xC7) X(0xC8) X(0xC9) X(0xCA) X(0xCB) X(0xCC) X(0xCD) X(0xCE) X(0xCF) \
  X(0xD0) X(0xD1) X(0xD2) X(0xD3) X(0xD4) X(0xD5) X(0xD6) X(0xD7) X(0xD8) X(0xD9) X(0xDA) X(0xDB) X(0xDC) X(0xDD) X(0xDE) X(0xDF) \
  X(0xE0) X(0xE1) X(0xE2) X(0xE3) X(0xE4) X(0xE5) X(0xE6) X(0xE7) X(0xE8) X(0xE9) X(0xEA) X(0xEB) X(0xEC) X(0xED) X(0xEE) X(0xEF) \
  X(0xF0) X(0xF1) X(0xF2) X(0xF3) X(0xF4) X(0xF5) X(0xF6) X(0xF7) X(0xF8) X(0xF9) X(0xFA) X(0xFB) X(0xFC) X(0xFD) X(0xFE) X(0xFF)

// The standard instruction of opcode k into cycles. Opcodes in neither table (the twelve
// that halt the chip) share the run-time decoding: their entry holds no instruction.
#define OP_EXECUTE(k, m, p)                                                \
  if constexpr (OPDATA::TABLE[k] == 255 && OPDATA::UNDOCUMENTED[k] == 255) \
    cycles = executeDecoded(map, m, p, OPDATA::TABLE[k]);                  \
  else                                                                     \
    cycles = execute<k>(map, m, p, OPDATA::TABLE[k]);

int CPU::executeStandard(MMAP* const map, int* const m, const int p, const int opcode) {
  const int e = OPDATA::TABLE[static_cast<size_t>(opcode)];
  int cycles = 0;
  switch (opcode) {
#define OP_CASE(k)         \
  case k:                  \
    OP_EXECUTE(k, m, p)    \
    return cycles;
    OP_LIST(OP_CASE)
#undef OP_CASE
    default: return executeDecoded(map, m, p, e);
  }
}

int CPU::executeStandardCall(MMAP* const map, int* const m, const int p, const int opcode) {
  return executeStandard(map, m, p, opcode);
}

int CPU::runPlain(MMAP* const map, int& aPcBefore) {
  NES& n = *nes;
  PPU& p = *n.ppu;
  PAPU& a = *n.papu;
  // Neither changes within the run: the end of a frame comes at a line end, a wait loop
  // changes only at a report. Either makes every instruction the last one.
  const bool single = p.requestEndFrame || !n.idleLoop.watching();
  int pc = 0, cycles = 0;
  // After an instruction: the end of the run, or the frame loop's own fast path (the clock
  // call, then the dots within the line), then the next instruction.
#define OP_AFTER()                                                                                        \
  {                                                                                                       \
    const int end = p.curX + 3 * cycles;                                                                  \
    if (single || cycles == 0 || end >= 341 || IdleLoop::jumpsBack(pc, REG_PC)) {                         \
      aPcBefore = pc;                                                                                     \
      return cycles;                                                                                      \
    }                                                                                                     \
    a.clockQueued(cycles);                                                                                \
    totalCycles += static_cast<unsigned>(cycles);                                                         \
    if (p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY && p.spr0HitX >= p.curX && p.spr0HitX < end) \
      p.setStatusFlag(PPU::STATUS_SPRITE0HIT, true);                                                      \
    p.curX = end;                                                                                         \
    if (irqRequested || cyclesToHalt != 0) return -1;                                                     \
  }
#if defined(__OPTIMIZE__) && !defined(PELINOR_SANITIZED_BUILD)
  // Each opcode's code ends with its own fetch and jump to the next opcode's, so that the
  // processor predicts each jump from the instruction before it, not from one shared jump.
#define OP_LABEL(k) &&op_##k,
  static const void* const labels[256] = {OP_LIST(OP_LABEL)};
#undef OP_LABEL
  int e = 0;
  int* m = nullptr;
  // The fetch of the next instruction and the jump to its code; an entry changed in the
  // table is decoded at run time.
#define OP_FETCH()                                                                              \
  {                                                                                             \
    m = mem.data();                                                                             \
    pc = REG_PC;                                                                                \
    const uint32_t at = (static_cast<uint32_t>(pc) + 1u) & 0xFFFF;                              \
    const int opcode = at >= 0x4018 ? m[at] : fetchOutsideCartridge(map, static_cast<int>(at)); \
    if (static_cast<uint32_t>(opcode) > 0xFF) throwNoByte(static_cast<int>(at), opcode);        \
    e = opdata[static_cast<size_t>(opcode)];                                                    \
    if (e != OPDATA::TABLE[static_cast<size_t>(opcode)]) {                                      \
      cycles = executeDecoded(map, m, pc, e);                                                   \
      goto decoded;                                                                             \
    }                                                                                           \
    goto* labels[opcode];                                                                       \
  }
#define OP_CODE(k)   \
  op_##k:            \
  OP_EXECUTE(k, m, pc) \
  OP_AFTER()         \
  OP_FETCH()
  OP_FETCH()
  OP_LIST(OP_CODE)
decoded:
  OP_AFTER()
  OP_FETCH()
#undef OP_CODE
#undef OP_FETCH
#else
  // Unoptimized and sanitizer builds share one jump, which they compile in far less time
  // and memory (with 256 copies of the instruction's tail, a sanitizer build of this file
  // takes minutes and gigabytes).
  for (;;) {
    pc = REG_PC;
    cycles = fetchAndExecute<true>(map);
    OP_AFTER()
  }
#endif
#undef OP_AFTER
}

#undef OP_EXECUTE

}  // namespace NesCore
