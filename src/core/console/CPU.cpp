#include "core/console/CPU.h"

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "core/console/OPDATA.h"
#include "util/base/MyLog.h"

namespace NesCore {

namespace {

// Register values restored from a snapshot may be anything; address and result arithmetic
// wraps at 32 bits instead of overflowing.
inline int wadd(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b)); }
inline int wsub(int a, int b) { return static_cast<int>(static_cast<uint32_t>(a) - static_cast<uint32_t>(b)); }
inline int word(int lo, int hi) {
  return static_cast<int>(static_cast<uint32_t>(lo) + (static_cast<uint32_t>(hi) << 8));
}

// The memory map's read: the address is reduced to 16 bits; internal RAM and plain memory
// (0x4018 and up) are read here, only the register block goes through the memory map.
[[gnu::always_inline]] inline int mapRead(const int* m, MMAP* map, int addr) {
  const int a = addr & 0xFFFF;
  if (a >= 0x4018) return m[a];
  if (a < 0x2000) return m[a & 0x7FF];
  return map->regLoad(a);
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
  REG_PC_NEW = wsub(vectorValue(mapLoad(0xFFFA), mapLoad(0xFFFB)), 1);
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
      // A normal request while interrupts are disabled is dropped.
      if (F_INTERRUPT == 0) doIrq(status);
      break;
    default: break;
  }
  REG_PC = REG_PC_NEW;
  F_INTERRUPT = F_INTERRUPT_NEW;
  F_BRK = F_BRK_NEW;
  irqRequested = false;
}

int CPU::fetchOutsideCartridge(MMAP* map, int addr) { return mapRead(mem.data(), map, addr); }

// A memory cell restored from damaged data may hold a value that is not a byte.
void CPU::throwNoByte(int addr, int value) {
  throw std::runtime_error("CPU: memory cell $" + hex(addr) + " holds no byte value: " + std::to_string(value));
}

int CPU::emulateAfterPrelude(MMAP* map) {
  if (irqRequested) serviceInterrupt();
  if (traceHook) traceHook(traceCtx, *this);
  return fetchAndExecute(map);
}

int CPU::executeDecoded(MMAP* map, int* m, int p, int e) { return execute<-1>(map, m, p, e); }

void CPU::throwNoCartridge() { throw std::runtime_error("CPU: no cartridge loaded"); }

// Undefined opcodes share the run-time decoding: their entry holds no instruction.
template <int kOp>
constexpr CPU::Executor CPU::executorFor() {
  if constexpr (OPDATA::TABLE[kOp] == 255)
    return [](CPU& c, MMAP* map, int* m, int p, int e) { return c.executeDecoded(map, m, p, e); };
  else
    return &CPU::executeOp<kOp>;
}

template <size_t... kOps>
constexpr std::array<CPU::Executor, 256> CPU::makeExecutors(std::index_sequence<kOps...>) {
  return {executorFor<static_cast<int>(kOps)>()...};
}

const std::array<CPU::Executor, 256> CPU::EXECUTORS = CPU::makeExecutors(std::make_index_sequence<256>{});

template <int kOp>
int CPU::executeOp(CPU& c, MMAP* map, int* m, int p, int e) {
  return c.execute<kOp>(map, m, p, e);
}

template <int kOp>
[[gnu::always_inline]] inline int CPU::execute(MMAP* const map, int* const m, const int p, int e) {
  if constexpr (kOp >= 0) e = OPDATA::TABLE[kOp];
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
    case OPDATA::ADDR_PREIDXIND: {
      const int z = cpuRead(m, map, wadd(p, 2));
      const int t = wadd(z, REG_X);
      add = ((t ^ z) & 0xFF00) != 0 ? 1 : 0;
      addr = zeroPagePointer(m, t);
      break;
    }
    case OPDATA::ADDR_POSTIDXIND: {
      const int b = zeroPagePointer(m, cpuRead(m, map, wadd(p, 2)));
      addr = wadd(b, REG_Y);
      add = ((addr ^ b) & 0xFF00) != 0 ? 1 : 0;
      break;
    }
    case OPDATA::ADDR_INDABS: {
      // The high byte comes from the same page as the low byte.
      const int q = cpuRead16(m, map, wadd(p, 2));
      const int r = (q & 0xFF00) | (wadd(q, 1) & 0xFF);
      if (q < 0) throw std::runtime_error("CPU: indirect jump through a value out of address range");
      if (q <= 0x1FFE) {
        addr = word(m[q], m[r]);
      } else {
        const int lo = mapRead(m, map, q);  // the low byte first, as in mapRead16
        addr = word(lo, mapRead(m, map, r));
      }
      break;
    }
    default: break;
  }
  addr &= 0xFFFF;

  switch (inst) {
    case OPDATA::INS_ADC: {
      const int t = wadd(wadd(REG_ACC, cpuRead(m, map, addr)), F_CARRY);
      const int m2 = cpuRead(m, map, addr);
      F_OVERFLOW = ((REG_ACC ^ m2) & 0x80) == 0 && ((REG_ACC ^ t) & 0x80) != 0 ? 1 : 0;
      F_CARRY = t > 255 ? 1 : 0;
      F_SIGN = bit7(t);
      F_ZERO = t & 0xFF;
      REG_ACC = t & 0xFF;
      cycles += add;
      break;
    }
    case OPDATA::INS_AND:
      REG_ACC = REG_ACC & cpuRead(m, map, addr);
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
      if (mode != OPDATA::ADDR_POSTIDXIND) cycles += add;
      break;
    case OPDATA::INS_ASL:
      if (mode == OPDATA::ADDR_ACC) {
        F_CARRY = bit7(REG_ACC);
        REG_ACC = (REG_ACC << 1) & 0xFF;
        F_SIGN = bit7(REG_ACC);
        F_ZERO = REG_ACC;
      } else {
        const int v = cpuRead(m, map, addr);
        F_CARRY = bit7(v);
        const int r = (v << 1) & 0xFF;
        F_SIGN = bit7(r);
        F_ZERO = r;
        cpuWrite(m, map, addr, r);
      }
      break;

    // Taken branches cost one cycle more, two when p and the target (minus 1) are on different pages.
    case OPDATA::INS_BCC:
      if (F_CARRY == 0) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;
    case OPDATA::INS_BCS:
      if (F_CARRY == 1) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;
    case OPDATA::INS_BEQ:
      if (F_ZERO == 0) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;
    case OPDATA::INS_BMI:
      // One extra cycle whether or not the page changes.
      if (F_SIGN == 1) {
        REG_PC = addr;
        cycles++;
      }
      break;
    case OPDATA::INS_BNE:
      if (F_ZERO != 0) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;
    case OPDATA::INS_BPL:
      if (F_SIGN == 0) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;
    case OPDATA::INS_BVC:
      if (F_OVERFLOW == 0) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;
    case OPDATA::INS_BVS:
      if (F_OVERFLOW == 1) {
        cycles += ((p ^ addr) & 0xFF00) == 0 ? 1 : 2;
        REG_PC = addr;
      }
      break;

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
    case OPDATA::INS_CLI: F_INTERRUPT = 0; break;
    case OPDATA::INS_CLV: F_OVERFLOW = 0; break;
    case OPDATA::INS_CMP: {
      const int t = wsub(REG_ACC, cpuRead(m, map, addr));
      F_CARRY = t >= 0 ? 1 : 0;
      F_SIGN = bit7(t);
      F_ZERO = t & 0xFF;
      cycles += add;
      break;
    }
    case OPDATA::INS_CPX: {
      const int t = wsub(REG_X, cpuRead(m, map, addr));
      F_CARRY = t >= 0 ? 1 : 0;
      F_SIGN = bit7(t);
      F_ZERO = t & 0xFF;
      break;
    }
    case OPDATA::INS_CPY: {
      const int t = wsub(REG_Y, cpuRead(m, map, addr));
      F_CARRY = t >= 0 ? 1 : 0;
      F_SIGN = bit7(t);
      F_ZERO = t & 0xFF;
      break;
    }
    case OPDATA::INS_DEC: {
      const int v = wsub(cpuRead(m, map, addr), 1);
      F_SIGN = bit7(v);
      F_ZERO = v & 0xFF;
      cpuWrite(m, map, addr, v & 0xFF);
      break;
    }
    case OPDATA::INS_DEX:
      REG_X = wsub(REG_X, 1) & 0xFF;
      F_SIGN = bit7(REG_X);
      F_ZERO = REG_X;
      break;
    case OPDATA::INS_DEY:
      REG_Y = wsub(REG_Y, 1) & 0xFF;
      F_SIGN = bit7(REG_Y);
      F_ZERO = REG_Y;
      break;
    case OPDATA::INS_EOR:
      REG_ACC = (REG_ACC ^ cpuRead(m, map, addr)) & 0xFF;
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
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
      F_SIGN = bit7(REG_X);
      F_ZERO = REG_X;
      break;
    case OPDATA::INS_INY:
      REG_Y = wadd(REG_Y, 1) & 0xFF;
      F_SIGN = bit7(REG_Y);
      F_ZERO = REG_Y;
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
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
      cycles += add;
      break;
    case OPDATA::INS_LDX:
      REG_X = cpuRead(m, map, addr);
      F_SIGN = bit7(REG_X);
      F_ZERO = REG_X;
      cycles += add;
      break;
    case OPDATA::INS_LDY:
      REG_Y = cpuRead(m, map, addr);
      F_SIGN = bit7(REG_Y);
      F_ZERO = REG_Y;
      cycles += add;
      break;
    case OPDATA::INS_LSR:
      if (mode == OPDATA::ADDR_ACC) {
        F_CARRY = REG_ACC & 1;
        REG_ACC = REG_ACC >> 1;
        F_ZERO = REG_ACC;
      } else {
        const int v = cpuRead(m, map, addr);
        F_CARRY = v & 1;
        const int r = v >> 1;
        cpuWrite(m, map, addr, r);
        F_ZERO = r;
      }
      F_SIGN = 0;
      break;
    case OPDATA::INS_NOP: break;
    case OPDATA::INS_ORA:
      REG_ACC = (REG_ACC | cpuRead(m, map, addr)) & 0xFF;
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
      if (mode != OPDATA::ADDR_POSTIDXIND) cycles += add;
      break;
    case OPDATA::INS_PHA: push(REG_ACC); break;
    case OPDATA::INS_PHP:
      F_BRK = 1;
      push(getStatus() | 0x10);
      break;
    case OPDATA::INS_PLA:
      REG_ACC = pull();
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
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
      break;
    }
    case OPDATA::INS_ROL: {
      const int c = F_CARRY;
      int r;
      if (mode == OPDATA::ADDR_ACC) {
        F_CARRY = bit7(REG_ACC);
        r = wadd((REG_ACC << 1) & 0xFF, c);
        REG_ACC = r;
      } else {
        const int v = cpuRead(m, map, addr);
        F_CARRY = bit7(v);
        r = wadd((v << 1) & 0xFF, c);
        cpuWrite(m, map, addr, r);
      }
      F_SIGN = bit7(r);
      F_ZERO = r;
      break;
    }
    case OPDATA::INS_ROR: {
      const int c = F_CARRY;
      int r;
      if (mode == OPDATA::ADDR_ACC) {
        F_CARRY = REG_ACC & 1;
        r = wadd(REG_ACC >> 1, c << 7);
        REG_ACC = r;
      } else {
        const int v = cpuRead(m, map, addr);
        F_CARRY = v & 1;
        r = wadd(v >> 1, c << 7);
        cpuWrite(m, map, addr, r);
      }
      F_SIGN = bit7(r);
      F_ZERO = r;
      break;
    }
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
    case OPDATA::INS_SBC: {
      const int t = wsub(wadd(wsub(REG_ACC, cpuRead(m, map, addr)), F_CARRY), 1);
      F_SIGN = bit7(t);
      F_ZERO = t & 0xFF;
      // The operand is read a second time only when the sign of the result differs from A's.
      if (((REG_ACC ^ t) & 0x80) != 0)
        F_OVERFLOW = ((REG_ACC ^ cpuRead(m, map, addr)) & 0x80) != 0 ? 1 : 0;
      else
        F_OVERFLOW = 0;
      F_CARRY = t >= 0 ? 1 : 0;
      REG_ACC = t & 0xFF;
      if (mode != OPDATA::ADDR_POSTIDXIND) cycles += add;
      break;
    }
    case OPDATA::INS_SEC: F_CARRY = 1; break;
    case OPDATA::INS_SED: F_DECIMAL = 1; break;
    case OPDATA::INS_SEI: F_INTERRUPT = 1; break;
    case OPDATA::INS_STA: cpuWrite(m, map, addr, REG_ACC); break;
    case OPDATA::INS_STX: cpuWrite(m, map, addr, REG_X); break;
    case OPDATA::INS_STY: cpuWrite(m, map, addr, REG_Y); break;
    case OPDATA::INS_TAX:
      REG_X = REG_ACC;
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
      break;
    case OPDATA::INS_TAY:
      REG_Y = REG_ACC;
      F_SIGN = bit7(REG_ACC);
      F_ZERO = REG_ACC;
      break;
    case OPDATA::INS_TSX:
      REG_X = wsub(REG_SP, 0x100);
      F_SIGN = bit7(REG_SP);
      F_ZERO = REG_X;
      break;
    case OPDATA::INS_TXA:
      REG_ACC = REG_X;
      F_SIGN = bit7(REG_X);
      F_ZERO = REG_X;
      break;
    case OPDATA::INS_TXS: REG_SP = 0x100 | (REG_X & 0xFF); break;
    case OPDATA::INS_TYA:
      REG_ACC = REG_Y;
      F_SIGN = bit7(REG_Y);
      F_ZERO = REG_Y;
      break;
    default:
      // Undefined opcode: the console stops; the program counter stays on it.
      KIROCore::MyLog::log("Game crashed, invalid opcode at address $" + hex(static_cast<uint32_t>(p)));
      nes->isCrash = true;
      return 0;
  }
  return cycles;
}

}  // namespace NesCore
