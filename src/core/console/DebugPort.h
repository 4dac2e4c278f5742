#pragma once
#include <cstdint>
#include <functional>

#include "core/console/CONTROLLER.h"

namespace NesCore {

class CPU;
class NES;

// What a host tool does to a console from outside the machine interface, in one place: read
// the processor's registers and start it at an address, follow its instructions, read its
// memory and press joypad buttons by their raw codes. The headless runner works through it;
// the play screen drives a console through IKIROGame alone.
class DebugPort {
 public:
  // The registers as the program sees them: pc is the address of the next opcode, status the
  // flags byte the processor pushes, sp the stack pointer's low byte, cycles the processor
  // cycles since power-up (7 at the first instruction).
  struct Registers {
    int pc = 0, a = 0, x = 0, y = 0, status = 0, sp = 0;
    uint64_t cycles = 0;
  };
  // Called before each instruction runs, after any interrupt was taken.
  using TraceHook = std::function<void(const Registers&)>;
  // Joypad button codes run from 0 to JOYPAD_BUTTONS - 1 (CONTROLLER::BUTTON_A ... BUTTON_RIGHT).
  static constexpr int JOYPAD_BUTTONS = CONTROLLER::BUTTON_LIMIT;

  explicit DebugPort(NES& aNes) : _nes(aNes) {}
  // A trace hook set through the port ends with it.
  ~DebugPort();
  DebugPort(const DebugPort&) = delete;
  DebugPort& operator=(const DebugPort&) = delete;

  Registers GetRegisters() const;
  // Starts the processor at aPc as test harnesses do: SP = $FD, flags I and bit 5 set and the
  // others clear, no interrupt pending.
  void StartAt(int aPc);
  // An empty hook stops the tracing.
  void SetTraceHook(TraceHook aHook);
  // The processor memory cell at aAddress (taken modulo 64 KB) as last stored, without the
  // side effects a program's read of a register may have.
  int Peek(int aAddress) const;
  // Joypad 0 or 1; other joypads and codes outside 0 to JOYPAD_BUTTONS - 1 are ignored.
  void JoypadDown(int aJoypad, int aCode);
  void JoypadUp(int aJoypad, int aCode);

 private:
  static void onInstruction(void* aPort, const CPU& aCpu);
  static Registers registersOf(const CPU& aCpu);

  NES& _nes;
  TraceHook _hook;
};

}  // namespace NesCore
