#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/console/NES.h"
#include "core/console/OPDATA.h"
#include "util/base/Bytes.h"

namespace KIROCore {
class Archive;
}  // namespace KIROCore

namespace NesCore {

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
  // Runs one instruction (servicing a pending interrupt first); returns its cycles. Inline,
  // as the frame loop calls it for every instruction.
  int emulate() {
    MMAP* const map = nes->mmap.get();
    if (!map) throwNoCartridge();
    if (irqRequested || traceHook) return emulateAfterPrelude(map);
    return fetchAndExecute<false>(map);
  }
  // Runs instructions for the frame loop, which calls it with no interrupt pending, no halt
  // and no trace hook (that only the host sets). Each instruction that takes cycles, ends
  // within the current line and wants no wait-loop report gets its clock call and dots
  // here, as the frame loop would give them; the run stops after one that leaves an
  // interrupt pending or a halt (returning -1). The first instruction that is not of that
  // kind has run when the run stops, its clock call and dots not taken: returns its
  // cycles, with its REG_PC before it in aPcBefore.
  int runPlain(MMAP* map, int& aPcBefore);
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
  // Whether a source still holds the normal interrupt line.
  bool irqLineHeld() const;
  // Requests the normal interrupt when its line is held and the I flag lets it through.
  void pollIrqLine();

  // The status byte as the processor builds it (bit 4 from F_BRK).
  int getStatus() const;

  KIROCore::Bytes ToBytes();
  bool FromBytes(const KIROCore::Bytes& aData);
  // The fields of the record, in order, for writing and reading alike.
  void Serialize(KIROCore::Archive& aArchive);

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
  // Processor cycles since power-up (7 at the first instruction, after the reset sequence),
  // halted cycles included; counted by the frame loop, not part of the snapshot.
  uint64_t totalCycles = 7;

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
  // emulate() with the rarer work before the fetch: a pending interrupt and the trace hook.
  [[gnu::noinline]] int emulateAfterPrelude(MMAP* map);
  // Fetch, decode and execution of one instruction; with kInline the instructions' code is
  // compiled into the caller.
  template <bool kInline>
  [[gnu::always_inline]] int fetchAndExecute(MMAP* const map) {
    int* const m = mem.data();
    const int p = REG_PC;
    // The opcode, from cartridge space as a rule.
    const uint32_t at = (static_cast<uint32_t>(p) + 1u) & 0xFFFF;
    const int opcode = at >= 0x4018 ? m[at] : fetchOutsideCartridge(map, static_cast<int>(at));
    if (static_cast<uint32_t>(opcode) > 0xFF) throwNoByte(static_cast<int>(at), opcode);
    const int e = opdata[opcode];
    // With the standard table entry the instruction runs as compiled for its opcode;
    // an entry changed in the table is decoded at run time.
    if (e == OPDATA::TABLE[opcode]) {
      if constexpr (kInline)
        return executeStandard(map, m, p, opcode);
      else
        return executeStandardCall(map, m, p, opcode);
    }
    return executeDecoded(map, m, p, e);
  }
  // The shared parts of the instructions (CPU.cpp). A taken branch costs one cycle more,
  // two when the target lies on another page than the next instruction.
  void branch(bool aTaken, int aTarget, int& aCycles);
  // CMP, CPX, CPY (and DCP): the flags of aRegister - aValue.
  void compare(int aRegister, int aValue);
  // A + aValue + carry into A with all four flags; SBC adds the complement.
  void addWithCarry(int aValue);
  void subtractWithCarry(int aValue);
  // Sign and zero from a result.
  void setSignZero(int aValue);
  // The shifts and rotations of a byte with their flags; each returns the result.
  int shiftLeft(int aValue);
  int shiftRight(int aValue);
  int rotateLeft(int aValue);
  int rotateRight(int aValue);

  // An opcode fetched below cartridge space.
  [[gnu::noinline]] int fetchOutsideCartridge(MMAP* map, int addr);
  [[noreturn, gnu::cold, gnu::noinline]] static void throwNoCartridge();
  [[noreturn, gnu::cold, gnu::noinline]] static void throwNoByte(int addr, int value);

  // One instruction after its fetch: p is REG_PC before it, e its table entry. With
  // kOp >= 0 the entry is the standard one of opcode kOp, known when compiling, so each
  // opcode gets its own short code; kOp = -1 decodes e at run time.
  template <int kOp>
  int execute(MMAP* map, int* m, int p, int e);
  // The standard instruction of the opcode: a jump table into the execute<kOp> variants,
  // inlined into the caller, or called (one instruction at a time). The frame loop's runs
  // (runPlain) have code of their own for each opcode.
  [[gnu::always_inline]] inline int executeStandard(MMAP* map, int* m, int p, int opcode);
  [[gnu::noinline]] int executeStandardCall(MMAP* map, int* m, int p, int opcode);
  // execute<-1>, for entries that are not the standard ones.
  [[gnu::noinline]] int executeDecoded(MMAP* map, int* m, int p, int e);
};

}  // namespace NesCore
