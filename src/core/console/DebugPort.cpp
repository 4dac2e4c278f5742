#include "core/console/DebugPort.h"

#include <utility>

#include "core/console/CPU.h"
#include "core/console/NES.h"

namespace NesCore {

DebugPort::~DebugPort() {
  if (_hook) SetTraceHook(nullptr);
}

DebugPort::Registers DebugPort::registersOf(const CPU& c) {
  return {(c.REG_PC + 1) & 0xFFFF, c.REG_ACC & 0xFF, c.REG_X & 0xFF, c.REG_Y & 0xFF, c.getStatus() & 0xFF,
          c.REG_SP & 0xFF, c.totalCycles};
}

DebugPort::Registers DebugPort::GetRegisters() const { return registersOf(*_nes.cpu); }

void DebugPort::StartAt(int aPc) {
  CPU& c = *_nes.cpu;
  c.REG_PC = aPc - 1;
  c.REG_SP = 0x1FD;
  c.F_CARRY = c.F_DECIMAL = c.F_OVERFLOW = c.F_SIGN = c.F_BRK = 0;
  c.F_ZERO = 1;  // holds a result value: the zero flag is clear
  c.F_INTERRUPT = 1;
  c.F_NOTUSED = 1;
  c.irqRequested = false;
}

void DebugPort::SetTraceHook(TraceHook aHook) {
  _hook = std::move(aHook);
  CPU& c = *_nes.cpu;
  c.traceHook = _hook ? &DebugPort::onInstruction : nullptr;
  c.traceCtx = _hook ? this : nullptr;
}

void DebugPort::onInstruction(void* aPort, const CPU& aCpu) {
  static_cast<DebugPort*>(aPort)->_hook(registersOf(aCpu));
}

int DebugPort::Peek(int aAddress) const { return _nes.cpu->mem[static_cast<size_t>(aAddress & 0xFFFF)]; }

void DebugPort::JoypadDown(int aJoypad, int aCode) {
  if (aJoypad == 0 || aJoypad == 1) _nes.controllers[aJoypad].buttonDown(aCode);
}

void DebugPort::JoypadUp(int aJoypad, int aCode) {
  if (aJoypad == 0 || aJoypad == 1) _nes.controllers[aJoypad].buttonUp(aCode);
}

}  // namespace NesCore
