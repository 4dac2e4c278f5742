/*
 * Tests that drive the 6502 core one instruction at a time and compare registers, flag fields,
 * memory cells and returned cycle counts with worked values. A test pokes opcodes into the CPU's
 * memory array, sets registers after that, calls emulate() and reads the state back; parameterised
 * suites do the same from tables. emulate() services a pending interrupt request before it
 * fetches, so one call can cover both the interrupt entry and the handler's first instruction. Two
 * conventions run through the code: REG_PC is one below the next opcode's address, and F_ZERO
 * holds a result value, so 0 means the Z flag is set.
 */
#include "core/console/CPU.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/audio/PAPU.h"
#include "core/console/MMAP.h"
#include "core/console/NES.h"
#include "game/OPTS.h"
#include "util/base/MyLog.h"

namespace NesCore {
namespace {

// A console with a one-bank mapper-0 cartridge; programs are poked straight into memory.
class CpuTest : public ::testing::Test {
 protected:
  // Builds the smallest cartridge the loader needs, in iNES layout: a 16-byte header followed by
  // one 16 KB program bank filled with zeros. The pending request is cleared at the end so that
  // the first emulate() runs the poked program instead of servicing a request.
  void SetUp() override {
    KIROCore::Bytes img(16 + 16384, 0);
    // The first four bytes are the iNES signature; byte 4 counts the 16 KB program banks and must
    // match the size allocated above.
    img[0] = 'N';
    img[1] = 'E';
    img[2] = 'S';
    img[3] = 0x1A;
    img[4] = 1;
    nes.loadROMData(img);
    cpu = nes.cpu.get();
    cpu->irqRequested = false;
  }

  // Places bytes at `at` and makes the next fetch start there.
  void program(std::initializer_list<int> bytes, int at = 0x8010) {
    int a = at;
    for (int b : bytes) cpu->mem[a++] = b;
    // The core advances REG_PC before it fetches, so the default start 0x8010 is stored as 0x800F.
    // Registers, flags and the stack pointer are left as they were, which lets a test call this
    // repeatedly and carry state over.
    cpu->REG_PC = at - 1;
  }
  // Stores a 16-bit address low byte first, as the 6502 reads its vectors: 0x9000 at 0xFFFE puts
  // 0x00 in 0xFFFE and 0x90 in 0xFFFF.
  void setVector(int at, int target) {
    cpu->mem[at] = target & 0xFF;
    cpu->mem[at + 1] = target >> 8;
  }
  // Undoes the offset that program() applies. The mask matters at the top of memory: REG_PC 0xFFFF
  // gives 0x0000, not 0x10000.
  int pc() const { return (cpu->REG_PC + 1) & 0xFFFF; }
  // The field is inverted with respect to the status bit, so tests that mean the Z flag go through
  // this helper.
  bool zeroFlag() const { return cpu->F_ZERO == 0; }

  NES nes{GameCore::OPTS{}};
  // Points into nes, which owns the CPU; it is valid after SetUp() and for as long as the fixture
  // lives.
  CPU* cpu = nullptr;
};

TEST_F(CpuTest, ResetState) {
  cpu->reset();
  EXPECT_EQ(cpu->mem.size(), 65536u);
  // The 2 KB of internal RAM appears four times below 0x2000, and reset fills the four copies in
  // the array with the same pattern, including the odd cells at offsets 8, 9, 10 and 15.
  for (int b : {0x0000, 0x0800, 0x1000, 0x1800}) {
    EXPECT_EQ(cpu->mem[b], 0xFF);
    EXPECT_EQ(cpu->mem[b + 8], 0xF7);
    EXPECT_EQ(cpu->mem[b + 9], 0xEF);
    EXPECT_EQ(cpu->mem[b + 10], 0xDF);
    EXPECT_EQ(cpu->mem[b + 15], 0xBF);
  }
  EXPECT_EQ(cpu->mem[0x1FFF], 0xFF);
  EXPECT_EQ(cpu->mem[0x2000], 0);
  EXPECT_EQ(cpu->mem[0xFFFF], 0);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);
  // One below 0x8000, so without a reset request the next fetch is at 0x8000.
  EXPECT_EQ(cpu->REG_PC, 0x7FFF);
  EXPECT_EQ(cpu->REG_PC_NEW, 0x7FFF);
  EXPECT_EQ(cpu->REG_STATUS, 0x28);
  EXPECT_EQ(cpu->F_ZERO, 1);
  EXPECT_EQ(cpu->F_INTERRUPT, 1);
  EXPECT_EQ(cpu->F_BRK, 1);
  EXPECT_EQ(cpu->F_NOTUSED, 1);
  // The status byte is assembled from the separate flag fields, not from REG_STATUS: I 0x04, B
  // 0x10 and the unused bit 0x20 add up to 0x34. F_ZERO is 1 here, so the Z bit stays clear.
  EXPECT_EQ(cpu->getStatus(), 0x34);
  // A decode entry packs four bytes: instruction number, addressing mode, length and base cycles,
  // from low to high. For 0x6C, the indirect JMP, the length is 3 and the cycle count 5.
  EXPECT_EQ(cpu->opdata[0x6C], 27 + 12 * 256 + 3 * 65536 + 5 * 16777216);
  EXPECT_FALSE(cpu->irqRequested);
}

// ---- Arithmetic and flags ----

struct AluCase {
  // Becomes part of the test's name, so it must be unique in the table and made of letters, digits
  // and underscores.
  const char* name;
  int opcode;  // immediate-mode instruction
  // State before the instruction; carry and decimal are flag values, 0 or 1.
  int a, operand, carry, decimal;
  int wantA, wantC, wantV, wantN;
  bool wantZ;
};

class CpuAluTest : public CpuTest, public ::testing::WithParamInterface<AluCase> {};

// Runs one immediate instruction per row and checks the accumulator and the flags.
TEST_P(CpuAluTest, ResultAndFlags) {
  const AluCase& c = GetParam();
  program({c.opcode, c.operand});
  cpu->REG_ACC = c.a;
  cpu->F_CARRY = c.carry;
  cpu->F_DECIMAL = c.decimal;
  // Cleared first because the logic and load instructions leave V alone; their rows can then
  // expect 0, and a 1 has to come from the instruction itself.
  cpu->F_OVERFLOW = 0;
  EXPECT_EQ(cpu->emulate(), 2);
  EXPECT_EQ(cpu->REG_ACC, c.wantA);
  EXPECT_EQ(cpu->F_CARRY, c.wantC);
  EXPECT_EQ(cpu->F_OVERFLOW, c.wantV);
  EXPECT_EQ(cpu->F_SIGN, c.wantN);
  EXPECT_EQ(zeroFlag(), c.wantZ);
}

// SBC subtracts one more when carry is clear: 0x05 - 0x02 - 1 = 0x02. It leaves carry set when no
// borrow occurs. ARR ANDs, rotates right through carry, then takes C from bit 6 of the result and
// V from bit 6 XOR bit 5: 0xFF AND 0x40 = 0x40, rotated to 0x20, has bit 6 clear and bit 5 set, so
// C is 0 and V is 1. The decimal rows expect plain binary results: 0x09 + 0x01 = 0x0A.
INSTANTIATE_TEST_SUITE_P(
    Alu, CpuAluTest,
    ::testing::Values(
        // name, opcode, A, M, C, D, -> A, C, V, N, Z
        AluCase{"ADC_signed_overflow", 0x69, 0x7F, 0x01, 0, 0, 0x80, 0, 1, 1, false},
        AluCase{"ADC_carry_out_to_zero", 0x69, 0xFF, 0x01, 0, 0, 0x00, 1, 0, 0, true},
        AluCase{"ADC_carry_in", 0x69, 0x10, 0x20, 1, 0, 0x31, 0, 0, 0, false},
        AluCase{"ADC_negative_overflow", 0x69, 0x80, 0xFF, 0, 0, 0x7F, 1, 1, 0, false},
        AluCase{"ADC_ignores_decimal", 0x69, 0x09, 0x01, 0, 1, 0x0A, 0, 0, 0, false},
        AluCase{"SBC_borrow", 0xE9, 0x00, 0x01, 1, 0, 0xFF, 0, 0, 1, false},
        AluCase{"SBC_signed_overflow", 0xE9, 0x80, 0x01, 1, 0, 0x7F, 1, 1, 0, false},
        AluCase{"SBC_equal_gives_zero", 0xE9, 0x42, 0x42, 1, 0, 0x00, 1, 0, 0, true},
        AluCase{"SBC_without_carry_subtracts_one_more", 0xE9, 0x05, 0x02, 0, 0, 0x02, 1, 0, 0, false},
        AluCase{"SBC_ignores_decimal", 0xE9, 0x10, 0x01, 1, 1, 0x0F, 1, 0, 0, false},
        AluCase{"AND", 0x29, 0xF0, 0x8F, 0, 0, 0x80, 0, 0, 1, false},
        AluCase{"ORA_zero", 0x09, 0x00, 0x00, 1, 0, 0x00, 1, 0, 0, true},
        AluCase{"EOR", 0x49, 0xFF, 0x0F, 0, 0, 0xF0, 0, 0, 1, false},
        AluCase{"LDA_zero", 0xA9, 0x55, 0x00, 0, 0, 0x00, 0, 0, 0, true},
        AluCase{"LDA_negative", 0xA9, 0x00, 0x80, 0, 0, 0x80, 0, 0, 1, false},
        // The undocumented immediate instructions.
        AluCase{"SBC_EB_as_E9", 0xEB, 0x00, 0x01, 1, 0, 0xFF, 0, 0, 1, false},
        AluCase{"ANC_carry_from_sign", 0x0B, 0xF0, 0x8F, 0, 0, 0x80, 1, 0, 1, false},
        AluCase{"ANC_2B", 0x2B, 0x0F, 0x70, 1, 0, 0x00, 0, 0, 0, true},
        AluCase{"ALR_and_then_shift", 0x4B, 0xFF, 0x03, 0, 0, 0x01, 1, 0, 0, false},
        AluCase{"ARR_carry_and_overflow_from_bits_6_and_5", 0x6B, 0xFF, 0xFF, 1, 0, 0xFF, 1, 0, 1, false},
        AluCase{"ARR_overflow_only", 0x6B, 0xFF, 0x40, 0, 0, 0x20, 0, 1, 0, false},
        AluCase{"LXA_loads_the_operand", 0xAB, 0x12, 0x85, 0, 0, 0x85, 0, 0, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Fixes the inverted meaning of F_ZERO against the status byte. After LDA #$80 the field holds
// 0x80 rather than 1, so code must test it against 0 and not compare it with 1.
TEST_F(CpuTest, ZeroFieldHoldsTheResultValue) {
  program({0xA9, 0x00, 0xA9, 0x80});  // LDA #$00; LDA #$80
  cpu->emulate();
  EXPECT_EQ(cpu->F_ZERO, 0);
  EXPECT_EQ(cpu->getStatus() & 0x02, 0x02);
  cpu->emulate();
  EXPECT_EQ(cpu->F_ZERO, 0x80);
  EXPECT_EQ(cpu->F_SIGN, 1);
  // The mask keeps N and Z together: 0x80 means N is set and Z is clear.
  EXPECT_EQ(cpu->getStatus() & 0x82, 0x80);
}

struct CompareCase {
  const char* name;
  int opcode;
  // The register value is compared with the immediate operand; which register is used depends on
  // the opcode.
  int reg, operand;
  int wantC, wantN;
  bool wantZ;
};

class CpuCompareTest : public CpuTest, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CpuCompareTest, Flags) {
  const CompareCase& c = GetParam();
  program({c.opcode, c.operand});
  // All three registers get the value, so the same body serves CMP, CPX and CPY.
  cpu->REG_ACC = cpu->REG_X = cpu->REG_Y = c.reg;
  cpu->emulate();
  EXPECT_EQ(cpu->F_CARRY, c.wantC);
  EXPECT_EQ(cpu->F_SIGN, c.wantN);
  EXPECT_EQ(zeroFlag(), c.wantZ);
  // A comparison subtracts for the flags but must not store the difference.
  EXPECT_EQ(cpu->REG_ACC, c.reg);
}

// Carry means register >= operand, unsigned, while N is bit 7 of the difference. For 0x00 against
// 0x80 the difference wraps to 0x80: carry is clear because of the borrow, and N is set.
INSTANTIATE_TEST_SUITE_P(Compare, CpuCompareTest,
                         ::testing::Values(CompareCase{"CMP_equal", 0xC9, 0x40, 0x40, 1, 0, true},
                                           CompareCase{"CMP_less", 0xC9, 0x40, 0x41, 0, 1, false},
                                           CompareCase{"CMP_greater", 0xC9, 0x41, 0x40, 1, 0, false},
                                           CompareCase{"CPX_wraps_sign", 0xE0, 0x00, 0x80, 0, 1, false},
                                           CompareCase{"CPY_equal", 0xC0, 0xFF, 0xFF, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ShiftCase {
  const char* name;
  int opcode;  // accumulator form
  int a, carry;
  int wantA, wantC, wantN;
  bool wantZ;
};

class CpuShiftTest : public CpuTest, public ::testing::WithParamInterface<ShiftCase> {};

// Runs the same shift twice, first on A and then on a zero-page cell, and expects the same result
// and flags. The forms differ in cost: 2 cycles against 5.
TEST_P(CpuShiftTest, AccumulatorAndMemoryFormsAgree) {
  const ShiftCase& c = GetParam();
  program({c.opcode});
  cpu->REG_ACC = c.a;
  cpu->F_CARRY = c.carry;
  EXPECT_EQ(cpu->emulate(), 2);
  EXPECT_EQ(cpu->REG_ACC, c.wantA);
  EXPECT_EQ(cpu->F_CARRY, c.wantC);
  EXPECT_EQ(cpu->F_SIGN, c.wantN);
  EXPECT_EQ(zeroFlag(), c.wantZ);

  // Zero-page form: opcode of the accumulator form minus 4.
  program({c.opcode - 4, 0x40});
  cpu->mem[0x40] = c.a;
  // The first run has overwritten the carry, and the rotates take it as input, so it must be
  // loaded again before the second run.
  cpu->F_CARRY = c.carry;
  EXPECT_EQ(cpu->emulate(), 5);
  EXPECT_EQ(cpu->mem[0x40], c.wantA);
  EXPECT_EQ(cpu->F_CARRY, c.wantC);
  EXPECT_EQ(cpu->F_SIGN, c.wantN);
  EXPECT_EQ(zeroFlag(), c.wantZ);
}

// The rotates move the old carry into the vacated bit, the shifts fill it with 0. ROL of 0x40 with
// carry 1 gives 0x80 + 1 = 0x81 and carry 0; ASL of 0x80 with carry 1 gives 0x00, so the incoming
// carry is dropped.
INSTANTIATE_TEST_SUITE_P(Shift, CpuShiftTest,
                         ::testing::Values(ShiftCase{"ASL", 0x0A, 0x81, 0, 0x02, 1, 0, false},
                                           ShiftCase{"ASL_to_zero", 0x0A, 0x80, 1, 0x00, 1, 0, true},
                                           ShiftCase{"LSR", 0x4A, 0x81, 0, 0x40, 1, 0, false},
                                           ShiftCase{"LSR_to_zero", 0x4A, 0x01, 0, 0x00, 1, 0, true},
                                           ShiftCase{"ROL_carry_in", 0x2A, 0x40, 1, 0x81, 0, 1, false},
                                           ShiftCase{"ROL_carry_out", 0x2A, 0x80, 0, 0x00, 1, 0, true},
                                           ShiftCase{"ROR_carry_in", 0x6A, 0x02, 1, 0x81, 0, 1, false},
                                           ShiftCase{"ROR_carry_out", 0x6A, 0x01, 0, 0x00, 1, 0, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// The undocumented instructions on a zero-page operand: what they leave in A, X and the
// operand, and the carry and zero flags.
struct MemoryOpCase {
  const char* name;
  int opcode;  // zero-page form
  // State before the instruction; m is the operand cell at 0x40.
  int a, x, m, carry;
  int wantA, wantX, wantM, wantC;
  bool wantZ;
};

class CpuUndocumentedMemoryTest : public CpuTest, public ::testing::WithParamInterface<MemoryOpCase> {};

TEST_P(CpuUndocumentedMemoryTest, ResultAndFlags) {
  const MemoryOpCase& c = GetParam();
  program({c.opcode, 0x40});
  cpu->mem[0x40] = c.m;
  cpu->REG_ACC = c.a;
  cpu->REG_X = c.x;
  cpu->F_CARRY = c.carry;
  cpu->emulate();
  // Separates a wrong result from an opcode that the decode table does not know, which would set
  // this flag and stop the console.
  EXPECT_FALSE(nes.isCrash);
  EXPECT_EQ(cpu->REG_ACC, c.wantA);
  EXPECT_EQ(cpu->REG_X, c.wantX);
  EXPECT_EQ(cpu->mem[0x40], c.wantM);
  EXPECT_EQ(cpu->F_CARRY, c.wantC);
  EXPECT_EQ(zeroFlag(), c.wantZ);
}

// The combined instructions change memory first and then use the new value and the new carry with
// A. RRA on 0x02 with carry 1 rotates to 0x81 and leaves carry 0, then adds 0x10 + 0x81 + 0 =
// 0x91. ISC raises 0x0F to 0x10, then 0x20 - 0x10 = 0x10 with carry set. SAX stores 0xF0 AND 0x3C
// = 0x30 and NOP does nothing; neither touches the flags.
INSTANTIATE_TEST_SUITE_P(
    Undocumented, CpuUndocumentedMemoryTest,
    ::testing::Values(
        // name, opcode, A, X, M, C -> A, X, M, C, Z
        MemoryOpCase{"SLO_shift_then_or", 0x07, 0x10, 0, 0x81, 0, 0x12, 0, 0x02, 1, false},
        MemoryOpCase{"RLA_rotate_then_and", 0x27, 0xFF, 0, 0x81, 1, 0x03, 0, 0x03, 1, false},
        MemoryOpCase{"SRE_shift_then_eor", 0x47, 0x01, 0, 0x81, 0, 0x41, 0, 0x40, 1, false},
        MemoryOpCase{"RRA_rotate_then_add_with_its_carry", 0x67, 0x10, 0, 0x02, 1, 0x91, 0, 0x81, 0, false},
        MemoryOpCase{"DCP_decrement_then_compare", 0xC7, 0x40, 0, 0x41, 0, 0x40, 0, 0x40, 1, true},
        MemoryOpCase{"ISC_increment_then_subtract", 0xE7, 0x20, 0, 0x0F, 1, 0x10, 0, 0x10, 1, false},
        MemoryOpCase{"LAX_loads_A_and_X", 0xA7, 0x00, 0x00, 0x80, 0, 0x80, 0x80, 0x80, 0, false},
        MemoryOpCase{"SAX_stores_A_and_X", 0x87, 0xF0, 0x3C, 0xFF, 0, 0xF0, 0x3C, 0x30, 0, false},
        MemoryOpCase{"NOP_zp_changes_nothing", 0x04, 0x12, 0x34, 0x56, 1, 0x12, 0x34, 0x56, 1, false}),
    [](const auto& info) { return std::string(info.param.name); });

// 0xF0 AND 0x3C = 0x30, less 0x10 gives 0x20. Carry is set as in a comparison, because nothing was
// borrowed, and A keeps its value.
TEST_F(CpuTest, AxsSubtractsFromAAndXIntoX) {
  program({0xCB, 0x10});  // AXS #$10
  cpu->REG_ACC = 0xF0;
  cpu->REG_X = 0x3C;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_X, 0x20);
  EXPECT_EQ(cpu->REG_ACC, 0xF0);
  EXPECT_EQ(cpu->F_CARRY, 1);
}

// These stores AND the value with the high byte of the base address plus one, here 0x04 + 1 = 5.
// The four parts run in order on the same CPU, and the last one depends on the stack pointer that
// the third leaves.
TEST_F(CpuTest, UnstableStoresAndTheHighByteOfTheAddress) {
  // SHX $0400,Y: X AND ($04 + 1), no page crossed.
  program({0x9E, 0x00, 0x04});
  cpu->REG_X = 0xFF;
  cpu->REG_Y = 0x10;
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x0410], 0x05);
  // SHX $04F0,Y crossing into page 5: the stored value 2 AND 5 = 0 is also the high byte.
  program({0x9E, 0xF0, 0x04});
  cpu->REG_X = 0x02;
  cpu->REG_Y = 0x20;
  // 0x04F0 + 0x20 crosses to 0x0510, and the stored value 0 replaces the high byte, which leads to
  // 0x0010. The cell is preset so that a store of 0 there can be seen.
  cpu->mem[0x0010] = 0x77;
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x0010], 0x00);
  // TAS $0400,Y: SP = A AND X, and that AND 5 stored.
  program({0x9B, 0x00, 0x04});
  // 0x3F AND 0xF7 = 0x37, kept in page one as 0x137; 0x37 AND 5 = 0x05 goes to memory.
  cpu->REG_ACC = 0x3F;
  cpu->REG_X = 0xF7;
  cpu->REG_Y = 0x00;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_SP, 0x137);
  EXPECT_EQ(cpu->mem[0x0400], 0x05);
  // LAS $0400,Y: A, X and SP = memory AND SP.
  program({0xBB, 0x00, 0x04});
  // SP is still 0x137 from the TAS above: 0xF1 AND 0x37 = 0x31 for A and X, and 0x131 for SP.
  cpu->mem[0x0400] = 0xF1;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_ACC, 0x31);
  EXPECT_EQ(cpu->REG_X, 0x31);
  EXPECT_EQ(cpu->REG_SP, 0x131);
}

// Sweeps all 256 opcodes, so an entry missing from the decode table, or one wrongly treated as
// halting, shows up with its number.
TEST_F(CpuTest, OnlyTheTwelveHaltingOpcodesStopTheConsole) {
  const std::vector<int> halting = {0x02, 0x12, 0x22, 0x32, 0x42, 0x52, 0x62, 0x72, 0x92, 0xB2, 0xD2, 0xF2};
  // A halting opcode writes a log line; an empty sink keeps these out of the test output.
  KIROCore::MyLog::SetLogFunc([](const std::string&) {});
  for (int op = 0; op < 256; op++) {
    program({op, 0x00, 0x03});  // operands point into RAM at $0300
    // Set anew for each opcode, since pushes and pulls move it. The zeros above it also keep RTI
    // and RTS from pulling 0xFFFF, a return address for which emulate() gives 0 cycles and would
    // miss the minimum below.
    cpu->REG_SP = 0x1F0;
    for (int a = 0x1F1; a <= 0x1F3; a++) cpu->mem[a] = 0;  // RTI and RTS return to $0001
    // The flag stays set once an opcode has halted, so it must be cleared for the next one to be
    // judged on its own.
    nes.isCrash = false;
    const int cycles = cpu->emulate();
    const bool halts = std::find(halting.begin(), halting.end(), op) != halting.end();
    EXPECT_EQ(nes.isCrash, halts) << "opcode " << op;
    if (!halts) {
      EXPECT_GE(cycles, 2) << "opcode " << op;
    }
  }
  // The log sink is shared by the whole process, so it is reset before other tests run.
  KIROCore::MyLog::SetLogFunc(nullptr);
  nes.isCrash = false;
}

// One program, four steps: DEC takes 0x00 to 0xFF, INC takes 0xFF to 0x00, and DEX and INY do the
// same in the registers. The cells and registers hold wider ints, so the wrap to a byte has to be
// done by the instruction.
TEST_F(CpuTest, IncrementsAndDecrementsWrap) {
  program({0xC6, 0x40, 0xE6, 0x41, 0xCA, 0xC8});  // DEC $40; INC $41; DEX; INY
  cpu->mem[0x40] = 0x00;
  cpu->mem[0x41] = 0xFF;
  cpu->REG_X = 0;
  cpu->REG_Y = 0xFF;
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x40], 0xFF);
  EXPECT_EQ(cpu->F_SIGN, 1);
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x41], 0x00);
  EXPECT_TRUE(zeroFlag());
  cpu->emulate();
  EXPECT_EQ(cpu->REG_X, 0xFF);
  EXPECT_EQ(cpu->F_SIGN, 1);
  cpu->emulate();
  EXPECT_EQ(cpu->REG_Y, 0x00);
  EXPECT_TRUE(zeroFlag());
}

// N and V come from bits 7 and 6 of the operand, not from the AND. With 0x3F AND 0xC0 = 0, Z is
// set while N and V are set too, which an implementation using the AND result would get wrong.
TEST_F(CpuTest, BitTakesSignAndOverflowFromMemory) {
  program({0x24, 0x40});  // BIT $40
  cpu->mem[0x40] = 0xC0;
  cpu->REG_ACC = 0x3F;
  cpu->emulate();
  EXPECT_EQ(cpu->F_SIGN, 1);
  EXPECT_EQ(cpu->F_OVERFLOW, 1);
  EXPECT_TRUE(zeroFlag());
}

TEST_F(CpuTest, StackTransfers) {
  program({0xBA, 0xA2, 0x80, 0x9A, 0xBA});  // TSX; LDX #$80; TXS; TSX
  // SP includes the page-one base, so TSX must take the low byte: 0x100 gives X = 0 and sets Z.
  cpu->REG_SP = 0x100;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_X, 0);
  EXPECT_TRUE(zeroFlag());
  cpu->emulate();
  // LDX #$80 has just set N. Clearing it makes a TXS that wrongly updates the flags from 0x80
  // visible.
  cpu->F_SIGN = 0;
  cpu->emulate();  // TXS leaves the flags alone
  EXPECT_EQ(cpu->REG_SP, 0x180);
  EXPECT_EQ(cpu->F_SIGN, 0);
  cpu->emulate();
  EXPECT_EQ(cpu->REG_X, 0x80);
  EXPECT_EQ(cpu->F_SIGN, 1);
}

// ---- Addressing and cycle counts ----

struct CycleCase {
  const char* name;
  // Opcode and operand bytes, placed at 0x8010.
  std::vector<int> code;
  int x, y;
  int want;
};

class CpuCycleTest : public CpuTest, public ::testing::WithParamInterface<CycleCase> {};

// Checks the base cost plus the page-crossing cycle. Besides the program it sets up two zero-page
// pointers, one ending a page and one starting it, so that an index of 1 crosses with the first
// (0x12FF + 1 = 0x1300) and not with the second (0x1200 + 1 = 0x1201).
TEST_P(CpuCycleTest, CyclesWithPenalty) {
  const CycleCase& c = GetParam();
  // The bytes come from a vector, which program() does not accept, so they are written here with
  // the same start address and the same PC offset.
  for (size_t i = 0; i < c.code.size(); i++) cpu->mem[0x8010 + i] = c.code[i];
  cpu->REG_PC = 0x800F;
  cpu->REG_X = c.x;
  cpu->REG_Y = c.y;
  cpu->mem[0x10] = 0xFF;  // pointer $12FF at $10
  cpu->mem[0x11] = 0x12;
  cpu->mem[0x20] = 0x00;  // pointer $1200 at $20
  cpu->mem[0x21] = 0x12;
  EXPECT_EQ(cpu->emulate(), c.want);
}

// For reads the extra cycle depends on the index: LDA $12FF,X with X = 1 takes 5, LDA $1200,X
// takes 4. STA absolute,X costs 5 in both cases. The pre-indexed row adds 0xF0 + 0x20 = 0x110,
// wraps to the pointer at 0x10 and pays nothing for it.
INSTANTIATE_TEST_SUITE_P(
    Cycles, CpuCycleTest,
    ::testing::Values(CycleCase{"LDA_absX_cross", {0xBD, 0xFF, 0x12}, 1, 0, 5},
                      CycleCase{"LDA_absX_same_page", {0xBD, 0x00, 0x12}, 1, 0, 4},
                      CycleCase{"LDA_absY_cross", {0xB9, 0xFF, 0x12}, 0, 1, 5},
                      CycleCase{"LDX_absY_cross", {0xBE, 0xFF, 0x12}, 0, 1, 5},
                      CycleCase{"LDY_absX_cross", {0xBC, 0xFF, 0x12}, 1, 0, 5},
                      CycleCase{"STA_absX_cross", {0x9D, 0xFF, 0x12}, 1, 0, 5},
                      CycleCase{"STA_absX_same_page", {0x9D, 0x00, 0x12}, 1, 0, 5},
                      CycleCase{"STA_postindexed_cross", {0x91, 0x10}, 0, 1, 6},
                      CycleCase{"ASL_absX_cross", {0x1E, 0xFF, 0x12}, 1, 0, 7},
                      CycleCase{"LDA_postindexed_cross", {0xB1, 0x10}, 0, 1, 6},
                      CycleCase{"LDA_postindexed_same_page", {0xB1, 0x20}, 0, 1, 5},
                      CycleCase{"ADC_postindexed_cross", {0x71, 0x10}, 0, 1, 6},
                      CycleCase{"CMP_postindexed_cross", {0xD1, 0x10}, 0, 1, 6},
                      CycleCase{"EOR_postindexed_cross", {0x51, 0x10}, 0, 1, 6},
                      CycleCase{"AND_postindexed_cross", {0x31, 0x10}, 0, 1, 5},
                      CycleCase{"ORA_postindexed_cross", {0x11, 0x10}, 0, 1, 5},
                      CycleCase{"SBC_postindexed_cross", {0xF1, 0x10}, 0, 1, 5},
                      CycleCase{"AND_absX_cross", {0x3D, 0xFF, 0x12}, 1, 0, 5},
                      CycleCase{"LDA_preindexed_wraps_without_a_cycle", {0xA1, 0xF0}, 0x20, 0, 6},
                      CycleCase{"LDA_preindexed", {0xA1, 0x10}, 0x00, 0, 6},
                      CycleCase{"CPX_abs", {0xEC, 0xFF, 0x12}, 1, 0, 4},
                      // Undocumented: the reads take the page-cross cycle, the read-modify-writes
                      // and the stores do not.
                      CycleCase{"NOP_absX_cross", {0x1C, 0xFF, 0x12}, 1, 0, 5},
                      CycleCase{"NOP_absX_same_page", {0xFC, 0x00, 0x12}, 1, 0, 4},
                      CycleCase{"NOP_implied", {0x1A}, 0, 0, 2},
                      CycleCase{"NOP_immediate", {0x80, 0x00}, 0, 0, 2},
                      CycleCase{"NOP_zpX", {0x14, 0x00}, 0, 0, 4},
                      CycleCase{"LAX_postindexed_cross", {0xB3, 0x10}, 0, 1, 6},
                      CycleCase{"LAX_absY_same_page", {0xBF, 0x00, 0x12}, 0, 1, 4},
                      CycleCase{"DCP_postindexed_cross", {0xD3, 0x10}, 0, 1, 8},
                      CycleCase{"ISC_absX_cross", {0xFF, 0xFF, 0x12}, 1, 0, 7},
                      CycleCase{"SLO_preindexed", {0x03, 0x10}, 0, 0, 8},
                      CycleCase{"SAX_zpY", {0x97, 0x10}, 0, 1, 4},
                      CycleCase{"LAS_absY_cross", {0xBB, 0xFF, 0x12}, 0, 1, 5},
                      CycleCase{"SHY_absX_cross", {0x9C, 0xFF, 0x12}, 1, 0, 5},
                      CycleCase{"AHX_postindexed", {0x93, 0x20}, 0, 1, 6},
                      CycleCase{"JSR", {0x20, 0x00, 0x90}, 0, 0, 6},
                      CycleCase{"JMP_indirect", {0x6C, 0x10, 0x00}, 0, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// Puts a different value in each target cell, so the value loaded tells which cell was reached.
TEST_F(CpuTest, AddressingModesReachTheRightCell) {
  cpu->mem[0x0042] = 0x11;  // zero page
  cpu->mem[0x0043] = 0x22;  // $42,X with X=1
  cpu->mem[0x0001] = 0x33;  // $FF,X with X=2 wraps in the zero page
  cpu->mem[0x0345] = 0x44;  // absolute $0345, also reached as $0B45 / $1B45 (mirrors)
  // Expected values name the cells above: $FF,X with X = 2 is 0x101, wrapped to 0x01, hence 0x33.
  // $1B40,X with X = 5 is 0x1B45, and the low 11 bits select 0x0345, hence 0x44.
  struct Case {
    std::vector<int> code;
    int x, y, want;
  } cases[] = {
      {{0xA5, 0x42}, 0, 0, 0x11},       {{0xB5, 0x42}, 1, 0, 0x22},       {{0xB5, 0xFF}, 2, 0, 0x33},
      {{0xB6, 0xFF}, 0, 2, 0x33},       {{0xAD, 0x45, 0x03}, 0, 0, 0x44}, {{0xAD, 0x45, 0x0B}, 0, 0, 0x44},
      {{0xBD, 0x40, 0x1B}, 5, 0, 0x44},
  };
  for (const Case& c : cases) {
    for (size_t i = 0; i < c.code.size(); i++) cpu->mem[0x8010 + i] = c.code[i];
    cpu->REG_PC = 0x800F;
    cpu->REG_X = c.x;
    cpu->REG_Y = c.y;
    cpu->emulate();
    // 0xB6 is LDX $zp,Y, which loads X; the other rows load A.
    const int got = c.code[0] == 0xB6 ? cpu->REG_X : cpu->REG_ACC;
    EXPECT_EQ(got, c.want) << "opcode " << c.code[0];
  }
}

TEST_F(CpuTest, ZeroPagePointersWrapWithinTheZeroPage) {
  // A pointer at $FF takes its high byte from $00, as on the 6502.
  cpu->mem[0xFF] = 0x45;
  // A decoy: a pointer read that ran on into 0x100 would take 0x09 as its high byte and load 0xA5
  // from 0x0945 instead of 0x5A from 0x0345.
  cpu->mem[0x100] = 0x09;
  cpu->mem[0x00] = 0x03;
  cpu->mem[0x0345] = 0x5A;
  cpu->mem[0x0945] = 0xA5;
  program({0xB1, 0xFF});  // LDA ($FF),Y
  cpu->REG_Y = 0;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_ACC, 0x5A);
  // 0xFE + 1 = 0xFF, the same pointer reached through pre-indexing. A is cleared below because it
  // still holds the expected 0x5A from the first load.
  program({0xA1, 0xFE});  // LDA ($FE,X) with X=1
  cpu->REG_X = 1;
  cpu->REG_ACC = 0;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_ACC, 0x5A);
}

// Mirroring works by reducing the address, not by copying the byte: the store to 0x0800 lands in
// cell 0x0000, and the array's own cell 0x0800 keeps its reset value 0xFF. The load from 0x1800 is
// reduced the same way.
TEST_F(CpuTest, StoresToInternalRamAreMirrored) {
  program({0xA9, 0x5A, 0x8D, 0x00, 0x08, 0xAD, 0x00, 0x18});  // LDA #$5A; STA $0800; LDA $1800
  cpu->emulate();
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x0000], 0x5A);
  EXPECT_EQ(cpu->mem[0x0800], 0xFF);
  cpu->REG_ACC = 0;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_ACC, 0x5A);
}

// 0x6000 lies outside the mirrored range, so the address is not reduced; with this cartridge's map
// the byte ends up in the CPU's memory array at the same address.
TEST_F(CpuTest, StoresAboveInternalRamGoThroughTheMemoryMap) {
  program({0xA9, 0x77, 0x8D, 0x00, 0x60});  // LDA #$77; STA $6000
  cpu->emulate();
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x6000], 0x77);
}

// ---- Branches and jumps ----

struct BranchCase {
  const char* name;
  int at;       // opcode address
  int opcode;
  // The raw operand byte, 0 to 255; values from 0x80 up stand for negative distances, so 0xF0 is
  // -16.
  int offset;
  bool taken;
  int wantCycles;
};

class CpuBranchTest : public CpuTest, public ::testing::WithParamInterface<BranchCase> {};

TEST_P(CpuBranchTest, TargetAndCycles) {
  const BranchCase& c = GetParam();
  program({c.opcode, c.offset}, c.at);
  // Flags so that the branch is taken when c.taken is set.
  const bool set = c.taken;
  // BNE and BEQ look reversed next to the others because F_ZERO is 0 when Z is set: a taken BNE
  // needs a nonzero field.
  switch (c.opcode) {
    case 0xD0: cpu->F_ZERO = set ? 1 : 0; break;   // BNE
    case 0xF0: cpu->F_ZERO = set ? 0 : 1; break;   // BEQ
    case 0x30: cpu->F_SIGN = set ? 1 : 0; break;   // BMI
    case 0x10: cpu->F_SIGN = set ? 0 : 1; break;   // BPL
    case 0x90: cpu->F_CARRY = set ? 0 : 1; break;  // BCC
    case 0xB0: cpu->F_CARRY = set ? 1 : 0; break;  // BCS
    case 0x50: cpu->F_OVERFLOW = set ? 0 : 1; break;  // BVC
    case 0x70: cpu->F_OVERFLOW = set ? 1 : 0; break;  // BVS
  }
  EXPECT_EQ(cpu->emulate(), c.wantCycles);
  // Offsets count from the instruction after the two-byte branch. For a branch at 0x8050 with 0xF0
  // that is 0x8052 - 16 = 0x8042.
  const int next = c.at + 2;
  const int target = c.taken ? (next + (c.offset < 0x80 ? c.offset : c.offset - 256)) & 0xFFFF : next;
  EXPECT_EQ(pc(), target);
}

// A branch costs 2 cycles when not taken, 3 when taken within the page and 4 when the target is on
// another page. The branch's own page does not count: at 0x80FE the next instruction is 0x8100, so
// +0x10 stays on that page and costs 3, while -16 leads back to 0x80F0 and costs 4.
INSTANTIATE_TEST_SUITE_P(
    Branches, CpuBranchTest,
    ::testing::Values(BranchCase{"BNE_not_taken", 0x8010, 0xD0, 0x10, false, 2},
                      BranchCase{"BNE_same_page", 0x8010, 0xD0, 0x10, true, 3},
                      BranchCase{"BNE_other_page", 0x80F0, 0xD0, 0x20, true, 4},
                      BranchCase{"BNE_backward_same_page", 0x8050, 0xD0, 0xF0, true, 3},
                      BranchCase{"BNE_backward_other_page", 0x8010, 0xD0, 0xE0, true, 4},
                      // The page test compares the next instruction with the target.
                      BranchCase{"BNE_first_byte_of_page", 0x8000, 0xD0, 0x10, true, 3},
                      BranchCase{"BNE_next_instruction_on_the_target_page", 0x80FE, 0xD0, 0x10, true, 3},
                      BranchCase{"BNE_back_from_the_start_of_a_page", 0x8100, 0xD0, 0xFC, true, 4},
                      BranchCase{"BCS_at_the_end_of_a_page_back_into_it", 0x80FE, 0xB0, 0xF0, true, 4},
                      BranchCase{"BEQ_same_page", 0x8010, 0xF0, 0x04, true, 3},
                      BranchCase{"BPL_other_page", 0x80F0, 0x10, 0x20, true, 4},
                      BranchCase{"BCC_taken", 0x8010, 0x90, 0x04, true, 3},
                      BranchCase{"BCS_not_taken", 0x8010, 0xB0, 0x04, false, 2},
                      BranchCase{"BVC_other_page", 0x80F0, 0x50, 0x20, true, 4},
                      BranchCase{"BVS_same_page", 0x8010, 0x70, 0x04, true, 3},
                      BranchCase{"BMI_same_page", 0x8010, 0x30, 0x04, true, 3},
                      BranchCase{"BMI_other_page", 0x80F0, 0x30, 0x20, true, 4},
                      BranchCase{"BMI_not_taken", 0x8010, 0x30, 0x04, false, 2}),
    [](const auto& info) { return std::string(info.param.name); });

// Both pointer reads are reduced to internal RAM: the low byte 0x34 comes from cell 0x00FF and the
// high byte 0x12 from cell 0x0000. The 0x99 cells would appear in the target if the array were
// indexed with the unreduced address or if the page wrap were missing.
TEST_F(CpuTest, JmpIndirectReadsThePointerThroughTheRamMirrors) {
  cpu->mem[0x00FF] = 0x34;  // $10FF mirrors $00FF, and the page wrap leads to $1000, mirroring $0000
  cpu->mem[0x0000] = 0x12;
  cpu->mem[0x10FF] = 0x99;  // cells of the array that no address reaches
  cpu->mem[0x1000] = 0x99;
  cpu->mem[0x1100] = 0x99;
  program({0x6C, 0xFF, 0x10});
  EXPECT_EQ(cpu->emulate(), 5);
  EXPECT_EQ(pc(), 0x1234);
}

// The 6502 does not carry into the pointer's high byte, so the second read is at 0xA000, not
// 0xA100. No mirroring applies at this address, which isolates the wrap from the case above.
TEST_F(CpuTest, JmpIndirectInCartridgeSpaceWrapsInThePage) {
  cpu->mem[0xA0FF] = 0x78;
  cpu->mem[0xA000] = 0x56;
  cpu->mem[0xA100] = 0x99;
  program({0x6C, 0xFF, 0xA0});
  cpu->emulate();
  EXPECT_EQ(pc(), 0x5678);
}

// JSR pushes the high byte first, then the low byte, of 0x8010 + 2 = 0x8012. RTS adds one to what
// it pulls, which gives 0x8013, the instruction after the JSR.
TEST_F(CpuTest, JsrAndRtsRoundTrip) {
  program({0x20, 0x00, 0x90});  // JSR $9000
  cpu->mem[0x9000] = 0x60;      // RTS
  EXPECT_EQ(cpu->emulate(), 6);
  EXPECT_EQ(pc(), 0x9000);
  EXPECT_EQ(cpu->REG_SP, 0x1FD);
  EXPECT_EQ(cpu->mem[0x1FF], 0x80);
  EXPECT_EQ(cpu->mem[0x1FE], 0x12);  // address of the JSR's last byte
  EXPECT_EQ(cpu->emulate(), 6);
  EXPECT_EQ(pc(), 0x8013);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);
}

// A push stores and then decrements, so from 0x100 the pointer wraps to 0x1FF instead of leaving
// page one. A pull increments first and must wrap the other way to find the byte at 0x100.
TEST_F(CpuTest, StackPointerWrapsInPageOne) {
  program({0x48, 0x68});  // PHA; PLA
  cpu->REG_SP = 0x100;
  cpu->REG_ACC = 0x3C;
  cpu->emulate();
  EXPECT_EQ(cpu->mem[0x100], 0x3C);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);
  cpu->REG_ACC = 0;
  cpu->emulate();
  EXPECT_EQ(cpu->REG_ACC, 0x3C);
  EXPECT_EQ(cpu->REG_SP, 0x100);
}

TEST_F(CpuTest, PhpPushesBreakAndPlpRestoresFlags) {
  program({0x08, 0x28});  // PHP; PLP
  cpu->F_BRK = 0;
  cpu->F_CARRY = 1;
  cpu->F_ZERO = 0;
  cpu->F_SIGN = 1;
  cpu->emulate();
  EXPECT_EQ(cpu->F_BRK, 1);
  EXPECT_EQ(cpu->mem[0x1FF], 0x80 | 0x20 | 0x10 | 0x04 | 0x02 | 0x01);
  cpu->mem[0x1FF] = 0x42;  // V, Z; bit 5 clear
  cpu->F_NOTUSED = 0;
  cpu->emulate();
  EXPECT_EQ(cpu->F_OVERFLOW, 1);
  EXPECT_TRUE(zeroFlag());
  EXPECT_EQ(cpu->F_ZERO, 0);
  EXPECT_EQ(cpu->F_CARRY, 0);
  EXPECT_EQ(cpu->F_SIGN, 0);
  EXPECT_EQ(cpu->F_INTERRUPT, 0);
  EXPECT_EQ(cpu->F_BRK, 0);
  EXPECT_EQ(cpu->F_NOTUSED, 1);
}

TEST_F(CpuTest, BrkAndRti) {
  setVector(0xFFFE, 0x9000);
  cpu->mem[0x9000] = 0x40;  // RTI
  program({0x00});
  cpu->F_INTERRUPT = 0;
  cpu->F_BRK = 0;
  EXPECT_EQ(cpu->emulate(), 7);
  EXPECT_EQ(pc(), 0x9000);
  EXPECT_EQ(cpu->F_INTERRUPT, 1);
  EXPECT_EQ(cpu->mem[0x1FF], 0x80);
  EXPECT_EQ(cpu->mem[0x1FE], 0x12);  // opcode address + 2
  EXPECT_EQ(cpu->mem[0x1FD] & 0x30, 0x30);
  EXPECT_EQ(cpu->emulate(), 6);
  EXPECT_EQ(pc(), 0x8012);
  EXPECT_EQ(cpu->F_INTERRUPT, 0);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);
}

TEST_F(CpuTest, ReturnToFFFFTakesNoCyclesAndContinuesAtZero) {
  for (int opcode : {0x60, 0x40}) {  // RTS, RTI
    program({opcode});
    // Pulls start one cell above, at 0x1FD. RTI takes the status there and its address from 0x1FE;
    // RTS takes its address from 0x1FD at once. The status must be written before the address,
    // since for RTS both use the same cell.
    cpu->REG_SP = 0x1FC;
    cpu->mem[0x1FD] = 0x00;  // status (RTI only)
    const int lo = opcode == 0x40 ? 0x1FE : 0x1FD;
    cpu->mem[lo] = 0xFF;
    cpu->mem[lo + 1] = 0xFF;
    EXPECT_EQ(cpu->emulate(), 0) << opcode;
    // One below address 0 after wrapping, so the next fetch comes from 0x0000.
    EXPECT_EQ(cpu->REG_PC, 0xFFFF) << opcode;
    cpu->mem[0x0000] = 0xA9;  // LDA #$21 at address 0
    cpu->mem[0x0001] = 0x21;
    EXPECT_EQ(cpu->emulate(), 2) << opcode;
    EXPECT_EQ(cpu->REG_ACC, 0x21) << opcode;
  }
}

// ---- Interrupts ----

TEST_F(CpuTest, ResetRequestRunsTheFirstInstructionAtTheVector) {
  setVector(0xFFFC, 0x8100);
  cpu->mem[0x8100] = 0xA2;  // LDX #$05
  cpu->mem[0x8101] = 0x05;
  // The request is serviced inside the next emulate(), which then runs the LDX at the vector. Its
  // 2 cycles are the whole result, as the servicing adds none.
  cpu->requestIrq(CPU::IRQ_RESET);
  EXPECT_EQ(cpu->emulate(), 2);
  EXPECT_EQ(cpu->REG_X, 5);
  EXPECT_EQ(pc(), 0x8102);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);  // nothing pushed
  EXPECT_FALSE(cpu->irqRequested);
}

TEST_F(CpuTest, NormalInterruptIsTakenWhenEnabled) {
  setVector(0xFFFE, 0x9000);
  cpu->mem[0x9000] = 0xEA;
  program({0xEA});
  cpu->F_INTERRUPT = 0;
  cpu->F_CARRY = 1;
  cpu->requestIrq(CPU::IRQ_NORMAL);
  EXPECT_EQ(cpu->emulate(), 2);  // only the NOP at the vector is counted
  EXPECT_EQ(pc(), 0x9001);
  // Three pushes from SP 0x1FF: the high byte, the low byte and then the status. The status has no
  // 0x04 because it is saved before the entry sets I; F_BRK is likewise cleared only after it has
  // been pushed.
  EXPECT_EQ(cpu->mem[0x1FF], 0x80);
  EXPECT_EQ(cpu->mem[0x1FE], 0x10);           // address of the interrupted opcode
  EXPECT_EQ(cpu->mem[0x1FD], 0x10 | 0x20 | 0x01);  // bit 4 from F_BRK (1 after reset)
  EXPECT_EQ(cpu->F_INTERRUPT, 1);
  EXPECT_EQ(cpu->F_BRK, 0);
  EXPECT_FALSE(cpu->irqRequested);
}

TEST_F(CpuTest, NormalInterruptIsDroppedWhenDisabled) {
  setVector(0xFFFE, 0x9000);
  program({0xEA});
  cpu->F_INTERRUPT = 1;
  cpu->requestIrq(CPU::IRQ_NORMAL);
  cpu->emulate();
  EXPECT_EQ(pc(), 0x8011);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);
  EXPECT_FALSE(cpu->irqRequested);
}

// The enable bit is read from the CPU's memory cell 0x2000, so the test sets it there directly.
// With the bit clear, the request is consumed and nothing is pushed.
TEST_F(CpuTest, NmiIsIgnoredWhileControlBit7IsClear) {
  setVector(0xFFFA, 0x9000);
  program({0xEA});
  cpu->mem[0x2000] = 0x00;
  cpu->requestIrq(CPU::IRQ_NMI);
  cpu->emulate();
  EXPECT_EQ(pc(), 0x8011);
  EXPECT_EQ(cpu->REG_SP, 0x1FF);
  EXPECT_FALSE(cpu->irqRequested);
}

TEST_F(CpuTest, NmiIsTakenWhileControlBit7IsSetEvenWithInterruptsDisabled) {
  setVector(0xFFFA, 0x9000);
  cpu->mem[0x9000] = 0xEA;
  program({0xEA});
  cpu->mem[0x2000] = 0x80;
  cpu->F_INTERRUPT = 1;
  cpu->requestIrq(CPU::IRQ_NMI);
  cpu->emulate();
  EXPECT_EQ(pc(), 0x9001);
  EXPECT_EQ(cpu->REG_SP, 0x1FC);
  EXPECT_EQ(cpu->mem[0x1FE], 0x10);
  EXPECT_EQ(cpu->F_INTERRUPT, 1);
}

TEST_F(CpuTest, NmiSetsTheInterruptFlag) {
  setVector(0xFFFA, 0x9000);
  cpu->mem[0x9000] = 0xEA;
  program({0xEA});
  cpu->mem[0x2000] = 0x80;
  cpu->F_INTERRUPT = 0;
  cpu->requestIrq(CPU::IRQ_NMI);
  cpu->emulate();
  EXPECT_EQ(pc(), 0x9001);
  EXPECT_EQ(cpu->F_INTERRUPT, 1);
  EXPECT_EQ(cpu->mem[0x1FD] & 0x04, 0);  // the pushed status keeps the flag as it was
}

// A normal request is a level: while a source holds it (here the sound unit's frame
// interrupt), it waits through a masked stretch and an interrupt taken meanwhile, is taken
// once the I flag opens, again after the handler's RTI while still held, and never once the
// source has withdrawn it.
TEST_F(CpuTest, HeldNormalRequestWaitsWhileMasked) {
  setVector(0xFFFE, 0x9000);
  setVector(0xFFFA, 0x9100);
  cpu->mem[0x9000] = 0x40;  // RTI
  cpu->mem[0x9100] = 0x40;  // RTI
  program({0xEA, 0xEA, 0x58, 0xEA, 0x78, 0x58, 0xEA});  // NOP; NOP; CLI; NOP; SEI; CLI; NOP
  cpu->F_INTERRUPT = 1;
  cpu->mem[0x2000] = 0x80;
  // Both fields are set so that the sound unit counts as holding the request; without a holder,
  // the masked service would drop it, as in the test above.
  nes.papu->frameIrqEnabled = true;
  nes.papu->frameIrqActive = true;
  cpu->requestIrq(CPU::IRQ_NORMAL);
  cpu->emulate();  // masked: the NOP runs
  EXPECT_EQ(pc(), 0x8011);
  // A vertical-blank interrupt in between does not lose it.
  cpu->requestIrq(CPU::IRQ_NMI);
  cpu->emulate();  // the NMI, then its RTI
  EXPECT_EQ(pc(), 0x8011);
  EXPECT_EQ(cpu->F_INTERRUPT, 1);
  // Two instructions under one held request: the NOP at 0x8011 runs masked, and the CLI at 0x8012
  // opens the flag, so the interrupt is taken on the emulate() after it.
  cpu->emulate();  // NOP
  cpu->emulate();  // CLI
  EXPECT_EQ(pc(), 0x8013);
  EXPECT_EQ(cpu->emulate(), 6);  // the interrupt, then the RTI at its vector
  EXPECT_EQ(pc(), 0x8013);
  EXPECT_EQ(cpu->mem[0x1FE], 0x13);  // it was taken: the return address was pushed
  // Still held (the handler did not acknowledge it): the RTI lets it through again. This
  // time the handler reads $4015, which acknowledges it, before its RTI.
  EXPECT_TRUE(cpu->irqRequested);
  // Overwrites the handler with LDA $4015 and RTI, while the PC is back at 0x8013.
  for (int a = 0x9000, i = 0; i < 4; i++) cpu->mem[a + i] = std::vector<int>{0xAD, 0x15, 0x40, 0x40}[i];
  cpu->emulate();  // the interrupt and LDA $4015
  cpu->emulate();  // RTI
  EXPECT_FALSE(cpu->irqRequested);
  cpu->emulate();  // the NOP runs
  EXPECT_EQ(pc(), 0x8014);
  // The flag closes and opens once more with the request withdrawn. The PC moves straight on to
  // 0x8017, so no stale copy of the request was kept.
  cpu->emulate();  // SEI
  cpu->emulate();  // CLI
  cpu->emulate();  // NOP
  EXPECT_EQ(pc(), 0x8017);
  EXPECT_FALSE(cpu->irqRequested);
}

// There is a single pending slot. A normal request does not displace an NMI, while a reset
// displaces a normal one; clearing irqRequested in between frees the slot for the second half.
TEST_F(CpuTest, PendingRequestPriority) {
  cpu->requestIrq(CPU::IRQ_NMI);
  cpu->requestIrq(CPU::IRQ_NORMAL);
  EXPECT_EQ(cpu->irqType, CPU::IRQ_NMI);
  cpu->irqRequested = false;
  cpu->requestIrq(CPU::IRQ_NORMAL);
  cpu->requestIrq(CPU::IRQ_RESET);
  EXPECT_EQ(cpu->irqType, CPU::IRQ_RESET);
  EXPECT_TRUE(cpu->irqRequested);
}

// ---- Operand reads with side effects ----

// The joypad port advances once per read, which makes the operand reads countable.
TEST_F(CpuTest, AdcAndSbcReadTheirOperandOnce) {
  struct Case {
    int opcode, a;
    // The expected strobe counter after one instruction. The counter starts at 0, so it equals the
    // number of reads of $4016.
    int wantReads;
  } cases[] = {
      {0x6D, 0x00, 1},  // ADC $4016
      {0xED, 0x10, 1},  // SBC $4016: 0x10 - 0x40 changes the sign
      {0xED, 0xC0, 1},  // SBC $4016: 0xC0 - 0x40 keeps it
      {0xEB, 0x10, 0},  // SBC #$16, the undocumented opcode: no read of $4016
  };
  for (const Case& c : cases) {
    nes.mmap->joy1StrobeState = 0;
    // For 0xEB, an immediate instruction, the 0x16 is the operand itself and the third byte is not
    // used.
    program({c.opcode, 0x16, 0x40});
    cpu->REG_ACC = c.a;
    cpu->F_CARRY = 1;
    cpu->emulate();
    EXPECT_EQ(nes.mmap->joy1StrobeState, c.wantReads) << "opcode " << c.opcode << " A " << c.a;
  }
}

// ---- Failures ----

TEST_F(CpuTest, UndefinedOpcodeStopsTheConsole) {
  std::vector<std::string> lines;
  // The sink captures a local by reference, so it has to be removed before the test ends; that is
  // done right after emulate(), ahead of the checks.
  KIROCore::MyLog::SetLogFunc([&lines](const std::string& s) { lines.push_back(s); });
  program({0x02}, 0x8000);
  const int cycles = cpu->emulate();
  KIROCore::MyLog::SetLogFunc(nullptr);
  EXPECT_EQ(cycles, 0);
  EXPECT_TRUE(nes.isCrash);
  // The PC is not moved past the failing opcode. The message prints REG_PC, so an opcode at 0x8000
  // is reported as $7FFF.
  EXPECT_EQ(cpu->REG_PC, 0x7FFF);
  // Fatal on mismatch, because the next line indexes the first entry.
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Game crashed, invalid opcode at address $7FFF");
}

TEST_F(CpuTest, UndefinedOpcodeAddressHasNoLeadingZeros) {
  std::vector<std::string> lines;
  KIROCore::MyLog::SetLogFunc([&lines](const std::string& s) { lines.push_back(s); });
  // Opcode address 0x0021 leaves REG_PC at 0x0020, printed as $20 and not $0020.
  program({0xF2}, 0x0021);
  cpu->emulate();
  KIROCore::MyLog::SetLogFunc(nullptr);
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Game crashed, invalid opcode at address $20");
}

// Memory cells are ints, so they can hold values that are no byte. 0x1EA has the low byte of a
// NOP: masking it would hide the damage, and using it as it stands would index past the 256 decode
// entries. A negative cell must be refused as well.
TEST_F(CpuTest, MemoryCellOutsideByteRangeIsReportedNotIndexed) {
  program({0x1EA});
  EXPECT_THROW(cpu->emulate(), std::runtime_error);
  program({-1});
  EXPECT_THROW(cpu->emulate(), std::runtime_error);
}

TEST_F(CpuTest, CorruptTableEntriesDoNotEscapeTheMemoryArray) {
  // A decode table restored from damaged data: unknown instruction and mode numbers.
  cpu->opdata[0xEA] = 0x7F | (0x55 << 8) | (1 << 16) | (2 << 24);
  program({0xEA});
  EXPECT_EQ(cpu->emulate(), 0);
  EXPECT_TRUE(nes.isCrash);
}

// Registers and memory restored from a damaged snapshot may hold any int: every opcode must
// either run, taking a cycle count the frame loop can work with, or report the damage as a
// runtime error; nothing else may come out of it, and it never reaches outside the memory
// array (which the sanitizer builds check).
TEST_F(CpuTest, ExtremeStateFromADamagedSnapshotIsSurvived) {
  // No instruction takes more than 7 cycles and 2 of branch or page-crossing penalties.
  constexpr int CPU_MAX_CYCLES = 9;
  // Values on both sides of the limits: negative, the last valid address 0xFFFF, the first invalid
  // one 0x10000, and the int limits, where careless arithmetic would overflow.
  const int extremes[] = {INT_MIN, -1, 0x7FFF, 0xFFFF, 0x10000, INT_MAX};
  // The vectors stay valid, so an interrupt taken with damaged registers still has a real handler
  // address.
  setVector(0xFFFA, 0x9000);
  setVector(0xFFFC, 0x9000);
  setVector(0xFFFE, 0x9000);
  int ran = 0, refused = 0;
  // Runs one instruction and sorts the outcome: a cycle count within bounds counts as run, a
  // runtime error as refused, and another exception type fails the test without ending the sweep.
  const auto step = [&](int aValue, int aOp) {
    try {
      const int cycles = cpu->emulate();
      EXPECT_GE(cycles, 0) << "opcode " << aOp << ", value " << aValue;
      EXPECT_LE(cycles, CPU_MAX_CYCLES) << "opcode " << aOp << ", value " << aValue;
      ran++;
    } catch (const std::runtime_error&) {
      refused++;
    } catch (...) {
      ADD_FAILURE() << "opcode " << aOp << ", value " << aValue << ": an error other than a runtime error";
    }
  };
  for (int v : extremes) {
    for (int op = 0; op < 256; op++) {
      program({op, 0xFF, 0xFF});
      // Written after program() so that it replaces the 0xFF operand. The cells below it are the
      // end of the zero page and the two ends of the stack page, where pointer reads and pulls may
      // pick up the damaged value.
      cpu->mem[0x8011] = v;  // operand bytes
      cpu->mem[0xFF] = v;
      cpu->mem[0x100] = v;
      cpu->mem[0x1FF] = v;
      cpu->REG_ACC = cpu->REG_X = cpu->REG_Y = v;
      cpu->REG_SP = v;
      cpu->F_CARRY = cpu->F_ZERO = cpu->F_SIGN = cpu->F_OVERFLOW = cpu->F_INTERRUPT = v;
      cpu->REG_PC_NEW = v;
      // Every third opcode also meets a pending request, so interrupt entry runs on damaged state
      // too: opcode 0 with an NMI, 3 with a normal request, 6 with an NMI again.
      if (op % 3 == 0) cpu->requestIrq(op % 2 == 0 ? CPU::IRQ_NMI : CPU::IRQ_NORMAL);
      step(v, op);
      // The first step fetched from a valid address with bad registers; this one also makes the PC
      // itself bad.
      cpu->REG_PC = v;
      step(v, op);
      ASSERT_EQ(cpu->mem.size(), 65536u);
      // An undefined opcode may have stopped the console, and the flag would otherwise carry over
      // to the next opcode.
      nes.isCrash = false;
    }
  }
  // Both outcomes occur: the damage is neither all refused nor all ignored.
  EXPECT_GT(ran, 0);
  EXPECT_GT(refused, 0);
}

// Uses a plain TEST because the fixture's SetUp() would load a cartridge. The failure has to be an
// exception the caller can catch.
TEST(CpuNoCartridgeTest, RunningWithoutACartridgeIsAnError) {
  NES nes{GameCore::OPTS{}};
  EXPECT_THROW(nes.cpu->emulate(), std::runtime_error);
}

// ---- Trace hook ----

TEST_F(CpuTest, TraceHookSeesEachInstructionAfterInterruptServicing) {
  // Collects what the hook sees. It must outlive the hook's use, since the CPU is given just a raw
  // pointer to it.
  struct Seen {
    std::vector<int> pcs;
    std::vector<int> xs;
  } seen;
  cpu->traceCtx = &seen;
  // The lambda captures nothing and gets its state through the context pointer, so the cast must
  // name the type that was stored in traceCtx.
  cpu->traceHook = [](void* ctx, const CPU& c) {
    auto* s = static_cast<Seen*>(ctx);
    s->pcs.push_back((c.REG_PC + 1) & 0xFFFF);
    s->xs.push_back(c.REG_X);
  };
  setVector(0xFFFC, 0x8100);
  cpu->mem[0x8100] = 0xE8;  // INX
  cpu->mem[0x8101] = 0xE8;  // INX
  cpu->REG_X = 0;
  // With the reset pending, the first address seen is 0x8100, the vector's target, and not the
  // place where the PC stood before.
  cpu->requestIrq(CPU::IRQ_RESET);
  cpu->emulate();
  cpu->emulate();
  // The third emulate() runs without the hook, so two entries are expected. X is 0 and then 1,
  // which shows that the hook is called before the INX takes effect.
  cpu->traceHook = nullptr;
  cpu->emulate();
  EXPECT_EQ(seen.pcs, (std::vector<int>{0x8100, 0x8101}));
  EXPECT_EQ(seen.xs, (std::vector<int>{0, 1}));
}

}  // namespace
}  // namespace NesCore
