/*
 * Drives a console through a debug port and checks the result against the processor's and joypads'
 * own state. Each test gets a fresh console running a four-instruction loop at $8000, so program
 * counters and register changes can be worked out by hand. The port is built on that console and,
 * when destroyed, takes its trace hook with it.
 */
#include "core/console/DebugPort.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/console/CPU.h"
#include "core/console/CartridgeBuilder.h"
#include "core/console/NES.h"

using NesCore::CONTROLLER;
using NesCore::DebugPort;
using NesCore::NES;

namespace {

class DebugPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PelinorTest::CartridgeBuilder cart;
    cart.prg = {0xE8, 0xE8, 0xC8, 0x4C, 0x00, 0x80};  // $8000: INX; INX; INY; JMP $8000
    nes.loadROMData(cart.build());
  }
  NES nes{GameCore::OPTS{}};
};

TEST_F(DebugPortTest, StartsTheProcessorWhereAskedAndReadsItsRegisters) {
  DebugPort port(nes);
  nes.cpu->irqRequested = true;
  nes.cpu->REG_ACC = 0x1AB;  // only the low byte is a register's value
  // Must follow the two writes above: it has to drop the pending interrupt yet keep the
  // accumulator.
  port.StartAt(0x8001);
  const DebugPort::Registers r = port.GetRegisters();
  EXPECT_EQ(r.pc, 0x8001);
  EXPECT_EQ(r.sp, 0xFD);
  EXPECT_EQ(r.status, 0x24);  // I and bit 5
  EXPECT_EQ(r.a, 0xAB);
  EXPECT_FALSE(nes.cpu->irqRequested);
  // Runs one INX, a single byte, so the counter moves from $8001 to $8002.
  nes.cpu->emulate();
  EXPECT_EQ(port.GetRegisters().pc, 0x8002);
}

TEST_F(DebugPortTest, TheTraceHookSeesEachInstructionUntilThePortEnds) {
  std::vector<DebugPort::Registers> seen;
  {
    DebugPort port(nes);
    port.StartAt(0x8000);
    port.SetTraceHook([&seen](const DebugPort::Registers& r) { seen.push_back(r); });
    // The hook fires before each instruction executes, so entry 2 already shows both INX and entry
    // 3 the INY.
    for (int i = 0; i < 4; i++) nes.cpu->emulate();
  }
  nes.cpu->emulate();  // the port has gone, and its hook with it
  ASSERT_EQ(seen.size(), 4u);
  const int pcs[] = {0x8000, 0x8001, 0x8002, 0x8003};
  for (int i = 0; i < 4; i++) EXPECT_EQ(seen[i].pc, pcs[i]) << i;
  EXPECT_EQ(seen[2].x, seen[0].x + 2);
  EXPECT_EQ(seen[3].y, seen[2].y + 1);
  EXPECT_EQ(nes.cpu->traceHook, nullptr);
}

TEST_F(DebugPortTest, PeeksMemoryAndPressesRawJoypadCodes) {
  DebugPort port(nes);
  nes.cpu->mem[0x6004] = 0x41;
  EXPECT_EQ(port.Peek(0x6004), 0x41);
  EXPECT_EQ(port.Peek(0x16004), 0x41);  // modulo 64 KB
  EXPECT_EQ(port.Peek(0x8000), 0xE8);
  port.JoypadDown(1, CONTROLLER::BUTTON_RIGHT);
  EXPECT_EQ(nes.controllers[1].read(CONTROLLER::BUTTON_RIGHT), CONTROLLER::PRESSED);
  port.JoypadUp(1, CONTROLLER::BUTTON_RIGHT);
  EXPECT_EQ(nes.controllers[1].read(CONTROLLER::BUTTON_RIGHT), CONTROLLER::RELEASED);
  port.JoypadDown(2, 0);  // no third joypad
  // Valid codes stop one below this value, so the press must change nothing.
  port.JoypadDown(0, DebugPort::JOYPAD_BUTTONS);
  for (int b = 0; b < DebugPort::JOYPAD_BUTTONS; b++) EXPECT_EQ(nes.controllers[0].read(b), CONTROLLER::RELEASED);
}

}  // namespace
