#include "core/console/IdleLoop.h"

#include "core/audio/PAPU.h"
#include "core/console/CPU.h"
#include "core/console/NES.h"
#include "core/console/OPDATA.h"
#include "core/video/PPU.h"

namespace NesCore {

namespace {

// Internal RAM and the cartridge space from $6000 hold plain memory: a read has no effect
// and gives what was last stored there, which only a processor write can change.
bool plainAddress(int a) { return (a >= 0 && a < 0x2000) || (a >= 0x6000 && a <= 0xFFFF); }
int plainByte(const CPU& c, int a) { return c.mem[static_cast<size_t>(a < 0x2000 ? (a & 0x7FF) : a)]; }
bool statusAddress(int a) { return a >= 0x2000 && a < 0x4000 && (a & 7) == 2; }

// What an instruction may do inside a wait loop.
enum class Kind {
  None,      // anything else: writes, the stack, interrupts, the I flag
  Read,      // reads its operand (ADC and SBC may read it twice)
  ReadOnce,  // reads its operand exactly once
  Flow,      // branches and the absolute jump
  Register,  // registers and flags only
};

Kind kindOf(int inst) {
  switch (inst) {
    case OPDATA::INS_LDA:
    case OPDATA::INS_LDX:
    case OPDATA::INS_LDY:
    case OPDATA::INS_BIT:
    case OPDATA::INS_AND:
    case OPDATA::INS_ORA:
    case OPDATA::INS_EOR:
    case OPDATA::INS_CMP:
    case OPDATA::INS_CPX:
    case OPDATA::INS_CPY: return Kind::ReadOnce;
    case OPDATA::INS_ADC:
    case OPDATA::INS_SBC: return Kind::Read;
    case OPDATA::INS_BCC:
    case OPDATA::INS_BCS:
    case OPDATA::INS_BEQ:
    case OPDATA::INS_BMI:
    case OPDATA::INS_BNE:
    case OPDATA::INS_BPL:
    case OPDATA::INS_BVC:
    case OPDATA::INS_BVS:
    case OPDATA::INS_JMP: return Kind::Flow;
    case OPDATA::INS_NOP:
    case OPDATA::INS_CLC:
    case OPDATA::INS_CLD:
    case OPDATA::INS_CLV:
    case OPDATA::INS_SEC:
    case OPDATA::INS_SED:
    case OPDATA::INS_TAX:
    case OPDATA::INS_TAY:
    case OPDATA::INS_TXA:
    case OPDATA::INS_TYA:
    case OPDATA::INS_TSX:
    case OPDATA::INS_INX:
    case OPDATA::INS_INY:
    case OPDATA::INS_DEX:
    case OPDATA::INS_DEY: return Kind::Register;
    default: return Kind::None;
  }
}

// Addressing modes whose operand address follows from the instruction and the index
// registers alone (no pointer in memory).
bool directMode(int mode) {
  switch (mode) {
    case OPDATA::ADDR_IMP:
    case OPDATA::ADDR_IMM:
    case OPDATA::ADDR_REL:
    case OPDATA::ADDR_ZP:
    case OPDATA::ADDR_ZPX:
    case OPDATA::ADDR_ZPY:
    case OPDATA::ADDR_ABS:
    case OPDATA::ADDR_ABSX:
    case OPDATA::ADDR_ABSY: return true;
    default: return false;
  }
}

// The standard table entry of the opcode at aAddress, or -1.
int entryAt(const CPU& c, int aAddress) {
  if (!plainAddress(aAddress)) return -1;
  const int op = plainByte(c, aAddress);
  if (op < 0 || op > 0xFF) return -1;
  const int e = c.opdata[static_cast<size_t>(op)];
  if (e != OPDATA::TABLE[static_cast<size_t>(op)] || e == 255) return -1;
  return e;
}

constexpr int REJECT_WAIT = 16;

}  // namespace

IdleLoop::Registers IdleLoop::Capture(const CPU& c) {
  Registers r;
  r.pc = c.REG_PC;
  r.a = c.REG_ACC;
  r.x = c.REG_X;
  r.y = c.REG_Y;
  r.sp = c.REG_SP;
  r.carry = c.F_CARRY;
  r.zero = c.F_ZERO;
  r.sign = c.F_SIGN;
  r.overflow = c.F_OVERFLOW;
  r.decimal = c.F_DECIMAL;
  r.interrupt = c.F_INTERRUPT;
  r.brk = c.F_BRK;
  r.unused = c.F_NOTUSED;
  return r;
}

void IdleLoop::Restore(CPU& c, const Registers& r) {
  c.REG_PC = r.pc;
  c.REG_ACC = r.a;
  c.REG_X = r.x;
  c.REG_Y = r.y;
  c.REG_SP = r.sp;
  c.F_CARRY = r.carry;
  c.F_ZERO = r.zero;
  c.F_SIGN = r.sign;
  c.F_OVERFLOW = r.overflow;
  c.F_DECIMAL = r.decimal;
  c.F_INTERRUPT = r.interrupt;
  c.F_BRK = r.brk;
  c.F_NOTUSED = r.unused;
}

void IdleLoop::clear() {
  _mode = Mode::Watching;
  _rejectedStart = -1;
  _rejectWait = 0;
}

bool IdleLoop::decode(const CPU& c, int aStart, int aLast) {
  int a = aStart;
  int n = 0;
  for (;;) {
    if (n == MAX_INSTRUCTIONS || a > aLast) return false;
    const int e = entryAt(c, a);
    if (e < 0) return false;
    const int inst = e & 0xFF, mode = (e >> 8) & 0xFF, size = (e >> 16) & 0xFF;
    const Kind kind = kindOf(inst);
    if (kind == Kind::None || !directMode(mode)) return false;
    if (inst == OPDATA::INS_JMP && mode != OPDATA::ADDR_ABS) return false;
    // The operand bytes lie in the same kind of plain memory as the opcode.
    const int end = a + size - 1;
    if (size < 1 || !plainAddress(end) || (a < 0x2000) != (end < 0x2000)) return false;
    _address[n] = a;
    _opcode[n] = plainByte(c, a);
    n++;
    if (a == aLast) break;
    a += size;
  }
  _length = n;
  return true;
}

bool IdleLoop::readsAreQuiet(const NES& aNes) {
  const CPU& c = *aNes.cpu;
  _statusReader = -1;
  _passCycles = 0;
  for (int j = 0; j < _length; j++) {
    _passCycles += _cycles[j];
    const int e = c.opdata[static_cast<size_t>(_opcode[j])];
    const Kind kind = kindOf(e & 0xFF);
    if (kind != Kind::Read && kind != Kind::ReadOnce) continue;
    const int mode = (e >> 8) & 0xFF;
    const int p = _address[j];
    const Registers& r = _before[j];
    int addr;
    switch (mode) {
      case OPDATA::ADDR_ZP: addr = plainByte(c, p + 1); break;
      case OPDATA::ADDR_ZPX: addr = (plainByte(c, p + 1) + r.x) & 0xFF; break;
      case OPDATA::ADDR_ZPY: addr = (plainByte(c, p + 1) + r.y) & 0xFF; break;
      case OPDATA::ADDR_ABS: addr = plainByte(c, p + 1) | (plainByte(c, p + 2) << 8); break;
      case OPDATA::ADDR_ABSX: addr = ((plainByte(c, p + 1) | (plainByte(c, p + 2) << 8)) + r.x) & 0xFFFF; break;
      case OPDATA::ADDR_ABSY: addr = ((plainByte(c, p + 1) | (plainByte(c, p + 2) << 8)) + r.y) & 0xFFFF; break;
      default: continue;  // immediate: the operand is code
    }
    if (plainAddress(addr)) continue;
    // One single read of the status register, by its own address.
    if (kind != Kind::ReadOnce || mode != OPDATA::ADDR_ABS || !statusAddress(addr) || _statusReader >= 0)
      return false;
    _statusReader = j;
  }
  if (_passCycles <= 0) return false;
  _passReciprocal = (uint64_t{1} << 32) / static_cast<uint64_t>(_passCycles) + 1;
  if (_statusReader >= 0) {
    // The read must change nothing: no vertical-blank bit to clear, the write toggle reset.
    _status = _statusBefore[static_cast<size_t>(_statusReader)];
    if ((_status & (1 << PPU::STATUS_VBLANK)) != 0 || !aNes.ppu->firstWrite) return false;
  }
  return true;
}

void IdleLoop::reject() {
  _mode = Mode::Watching;
  _rejectedStart = _address[0];
  _rejectWait = REJECT_WAIT;
}

void IdleLoop::consider(const NES& aNes, int aStart, int aLast) {
  if (aStart > aLast) return;
  if (aStart == _rejectedStart && _rejectWait > 0) {
    _rejectWait--;
    return;
  }
  const CPU& c = *aNes.cpu;
  if (!decode(c, aStart, aLast)) {
    _address[0] = aStart;
    reject();
    return;
  }
  _before[0] = Capture(c);
  _statusBefore[0] = c.mem[0x2002];
  _step = 0;
  _mode = Mode::Probing;
}

void IdleLoop::afterInstruction(const NES& aNes, int aPcBefore, int aCycles, bool aPending) {
  const CPU& c = *aNes.cpu;
  const int status = c.mem[0x2002];
  switch (_mode) {
    case Mode::Watching:
      if (!aPending) consider(aNes, (c.REG_PC + 1) & 0xFFFF, (aPcBefore + 1) & 0xFFFF);
      break;
    case Mode::Probing: {
      if (aPending || aCycles <= 0 || aPcBefore != _before[static_cast<size_t>(_step)].pc) {
        _mode = Mode::Watching;
        break;
      }
      _cycles[static_cast<size_t>(_step)] = aCycles;
      _step++;
      _before[static_cast<size_t>(_step)] = Capture(c);
      _statusBefore[static_cast<size_t>(_step)] = status;
      if (_step < _length) {
        // The pass goes on with the next instruction of the loop, or it is no loop.
        if (((c.REG_PC + 1) & 0xFFFF) != _address[static_cast<size_t>(_step)]) _mode = Mode::Watching;
        break;
      }
      if (_before[static_cast<size_t>(_length)] == _before[0] && readsAreQuiet(aNes)) {
        _mode = Mode::Locked;
        _step = 0;
      } else {
        reject();
      }
      break;
    }
    case Mode::Locked: {
      const size_t j = static_cast<size_t>(_step);
      if (aPending || aPcBefore != _before[j].pc || aCycles != _cycles[j] || !(Capture(c) == _before[j + 1])) {
        _mode = Mode::Watching;
        break;
      }
      // The status read gave the pass's registers with the value it saw: that value holds now.
      if (_step == _statusReader) {
        if ((_statusSeen & (1 << PPU::STATUS_VBLANK)) != 0) {
          _mode = Mode::Watching;
          break;
        }
        _status = _statusSeen;
      }
      _step = _step + 1 == _length ? 0 : _step + 1;
      break;
    }
  }
  _statusSeen = status;
}

int IdleLoop::cyclesFrom(int aFrom, int aCount) const {
  int total = (aCount / _length) * _passCycles;
  for (int i = 0, j = aFrom; i < aCount % _length; i++, j = j + 1 == _length ? 0 : j + 1) total += _cycles[static_cast<size_t>(j)];
  return total;
}

int IdleLoop::skip(NES& aNes) {
  CPU& c = *aNes.cpu;
  PPU& p = *aNes.ppu;
  // The last dot an instruction before the last may end on: before the line end, as in the
  // frame loop's own fast path. A loop that reads the status stops short of the sprite-0
  // dot: the read after it would see a new value.
  int limit = 340;
  if (_statusReader >= 0) {
    const int s = c.mem[0x2002];
    if (s != _status || !p.firstWrite) return 0;
    if (p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY && (s & (1 << PPU::STATUS_SPRITE0HIT)) == 0 &&
        p.spr0HitX >= p.curX && p.spr0HitX < limit)
      limit = p.spr0HitX;
  }
  const int budget = limit >= p.curX ? (limit - p.curX) / 3 : 0;

  // The instructions whose cycles fit: to the end of the current pass, whole passes, the
  // rest; then the one that does not fit.
  int j = _step, n = 0, used = 0;
  const auto one = [&] {
    const int k = _cycles[static_cast<size_t>(j)];
    if (used + k > budget) return false;
    used += k;
    n++;
    j = j + 1 == _length ? 0 : j + 1;
    return true;
  };
  while (j != 0 && one()) {
  }
  if (j == 0) {
    const int passes = passesIn(budget - used);
    n += passes * _length;
    used += passes * _passCycles;
    while (one()) {
    }
  }
  n++;

  // The sound unit takes the same clock calls; it stops after one that requests an
  // interrupt or halts the processor, which the next instruction must see.
  const int done = aNes.papu->clockRun(_cycles.data(), _length, _step, n);
  // The last one taken: where the count above stopped when all were taken.
  const int last = done == n ? j : (_step + done - 1) % _length;
  const int before = done == n ? used : cyclesFrom(_step, done - 1);
  const int end = p.curX + 3 * before;
  if (p.f_spVisibility == 1 && p.scanline - 21 == p.spr0HitY && p.spr0HitX >= p.curX && p.spr0HitX < end)
    p.setStatusFlag(PPU::STATUS_SPRITE0HIT, true);
  p.curX = end;
  c.totalCycles += static_cast<unsigned>(before + _cycles[static_cast<size_t>(last)]);
  _step = last + 1 == _length ? 0 : last + 1;
  Restore(c, _before[static_cast<size_t>(_step)]);
  _statusSeen = c.mem[0x2002];
  return _cycles[static_cast<size_t>(last)];
}

}  // namespace NesCore
