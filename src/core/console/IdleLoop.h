#pragma once
#include <array>
#include <cstdint>

namespace NesCore {

class CPU;
class NES;

// Wait loops of the frame loop: a program that waits for an interrupt or for the picture unit
// spins in a loop of one to four instructions (`JMP *`, `CMP zp / BEQ`, `BIT $2002 / BPL`)
// that reads only memory, or the picture unit's status register, and writes nothing. While no
// interrupt is pending, every pass of such a loop does the same as the one before, so the
// frame loop takes many passes at once: it advances the picture unit up to its next event
// and the sound unit by the same clock calls, one per instruction, without running them.
//
// A loop is found when an instruction jumps back by a few bytes. Its code is checked (only
// instructions that read, compare, branch or jump), then one pass is watched as it runs: the
// cycles of each instruction and the registers after it. A pass that ends where it began with
// the same registers, having read only memory (or a status value with the vertical-blank bit
// clear), locks the loop. Instructions that run normally while it is locked (the one that
// reaches a line end, say) must give exactly the recorded cycles and registers, or the lock
// is dropped; so is it at an interrupt, a halt of the processor and the start of each frame.
class IdleLoop {
 public:
  static constexpr int MAX_INSTRUCTIONS = 4;
  // A jump back by less than this many bytes may close a loop.
  static constexpr int MAX_BYTES = 8;

  // What the loop's instructions may change of the processor, and what they read.
  struct Registers {
    int pc = 0, a = 0, x = 0, y = 0, sp = 0;
    int carry = 0, zero = 0, sign = 0, overflow = 0, decimal = 0, interrupt = 0, brk = 0, unused = 0;
    bool operator==(const Registers&) const = default;
  };
  static Registers Capture(const CPU& aCpu);
  static void Restore(CPU& aCpu, const Registers& aRegisters);

  // Forgets any loop: at the start of a frame and whenever the console changed from outside.
  void clear();
  bool locked() const { return _mode == Mode::Locked; }
  bool watching() const { return _mode == Mode::Watching; }
  // Whether an instruction moved the program counter from aPcBefore back by less than
  // MAX_BYTES (or left it where it was): it may close a wait loop.
  static bool jumpsBack(int aPcBefore, int aPcAfter) {
    return static_cast<unsigned>(aPcBefore - aPcAfter) < static_cast<unsigned>(MAX_BYTES);
  }
  // Whether the frame loop must report an instruction: one that jumps back, or any while a
  // loop is watched or locked.
  bool wantsReport(int aPcBefore, int aPcAfter) const { return _mode != Mode::Watching || jumpsBack(aPcBefore, aPcAfter); }
  // An instruction ran and its dots were taken: it started with REG_PC = aPcBefore, took
  // aCycles, and an interrupt was pending before it when aPending.
  void afterInstruction(const NES& aNes, int aPcBefore, int aCycles, bool aPending);
  // The processor was halted (its cycles go by without an instruction): the lock goes.
  void halted() { if (_mode != Mode::Watching) _mode = Mode::Watching; }
  // With a locked loop, no interrupt pending, no halt and no end of frame under way: takes
  // the instructions of the loop up to the next event at once and leaves the processor as
  // they would. All but the last end within the line, before any event, and get their dots
  // here; the last one (the one that reaches the line end or covers the sprite-0 dot) has
  // run as far as the processor and the sound unit go, and the frame loop takes its dots.
  // Returns the last one's cycles, or 0 when nothing was taken.
  int skip(NES& aNes);

  // For tests: the loop's start address and its instructions' cycles once locked.
  int start() const { return _address[0]; }
  int length() const { return _length; }
  int cycles(int aIndex) const { return _cycles[aIndex]; }

 private:
  enum class Mode { Watching, Probing, Locked };

  // A jump from the instruction at aLast back to aStart: checks the code between and starts
  // watching a pass.
  void consider(const NES& aNes, int aStart, int aLast);
  // The code from aStart to the instruction at aLast: instructions that only read, compare,
  // branch and jump, in plain memory.
  bool decode(const CPU& aCpu, int aStart, int aLast);
  // After the watched pass: every read goes to plain memory or is the one read of the status
  // register, with the value it saw.
  bool readsAreQuiet(const NES& aNes);
  // A pass that failed: the loop at its start is not tried again for a while.
  void reject();
  // Cycles of aCount instructions from position aFrom on.
  int cyclesFrom(int aFrom, int aCount) const;
  // The whole passes in aCycles, by a multiplication with the reciprocal in place of a
  // division: exact for 0 <= aCycles < 2^32 / _passCycles, far above a line's cycles.
  int passesIn(int aCycles) const {
    return static_cast<int>((static_cast<uint64_t>(aCycles) * _passReciprocal) >> 32);
  }

  Mode _mode = Mode::Watching;
  int _length = 0;
  // Opcode addresses, opcodes and cycles of the instructions, in order.
  std::array<int, MAX_INSTRUCTIONS> _address{};
  std::array<int, MAX_INSTRUCTIONS> _opcode{};
  std::array<int, MAX_INSTRUCTIONS> _cycles{};
  // Registers before each instruction; the last entry, after the pass, equals the first.
  std::array<Registers, MAX_INSTRUCTIONS + 1> _before{};
  // Status-register values before each instruction of the watched pass.
  std::array<int, MAX_INSTRUCTIONS + 1> _statusBefore{};
  int _passCycles = 0;
  // 2^32 / _passCycles + 1, for passesIn.
  uint64_t _passReciprocal = 0;
  // The next instruction while watching (probe step) or locked (position in the pass).
  int _step = 0;
  // The instruction that reads the status register (-1: none) and the value it reads.
  int _statusReader = -1;
  int _status = 0;
  // The status value when the last instruction or run of instructions ended.
  int _statusSeen = 0;
  // A loop whose pass failed and how many more jumps to it are ignored.
  int _rejectedStart = -1;
  int _rejectWait = 0;
};

}  // namespace NesCore
