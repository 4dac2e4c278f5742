#pragma once
#include <array>
#include <vector>

#include "util/Bytes.h"

namespace NesCore {

class NES;
class MMAP;

// The 6502 processor (no decimal mode). Executes one instruction per emulate() call.
// REG_PC holds the address of the next opcode minus 1; F_ZERO holds a result value
// (the zero flag is set exactly when it is 0).
class CPU {
 public:
  static constexpr int IRQ_NORMAL = 0;
  static constexpr int IRQ_NMI = 1;
  static constexpr int IRQ_RESET = 2;

  explicit CPU(NES* aOtherNes);

  void reset();
  // Runs one instruction (servicing a pending interrupt first); returns its cycles.
  int emulate();
  void requestIrq(int type);
  void haltCycles(int cycles) { cyclesToHalt += cycles; }

  int load(int addr);
  int load16bit(int addr);
  void write(int addr, int val);
  void push(int value);
  int pull();
  void stackWrap() { REG_SP = 0x100 | (REG_SP & 0xFF); }
  static bool pageCrossed(int addr1, int addr2) { return ((addr1 ^ addr2) & 0xFF00) != 0; }

  void doIrq(int status);
  void doNonMaskableInterrupt(int status);
  void doResetInterrupt();

  // The status byte as the processor builds it (bit 4 from F_BRK).
  int getStatus() const;

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);

  NES* nes;
  std::vector<int> mem;
  int REG_ACC = 0, REG_X = 0, REG_Y = 0;
  int REG_SP = 0;
  int REG_PC = 0;
  int REG_PC_NEW = 0;
  int REG_STATUS = 0;
  int F_CARRY = 0;
  int F_DECIMAL = 0;
  int F_INTERRUPT = 0;
  int F_INTERRUPT_NEW = 0;
  int F_OVERFLOW = 0;
  int F_SIGN = 0;
  int F_ZERO = 0;
  int F_NOTUSED = 0;
  int F_NOTUSED_NEW = 0;
  int F_BRK = 0;
  int F_BRK_NEW = 0;
  std::array<int, 256> opdata{};
  int cyclesToHalt = 0;
  bool crash = false;
  bool irqRequested = false;
  int irqType = IRQ_NORMAL;

  // Called once per executed instruction, after interrupt servicing and before the
  // instruction runs; the opcode address is then (REG_PC + 1) & 0xFFFF.
  void (*traceHook)(void* ctx, const CPU& cpu) = nullptr;
  void* traceCtx = nullptr;

 private:
  // The memory map's read: 16-bit address, internal RAM and plain memory inline,
  // the register block 0x2000-0x4017 through the memory map.
  int mapLoad(int addr);
  // The memory map's write, with internal RAM stored inline.
  void mapWrite(int addr, int val);

  // Interrupt servicing before the fetch (kept out of the instruction path).
  void serviceInterrupt();
};

}  // namespace NesCore
