/*
 * Holds the 6502 opcode facts in packed form, both as compile-time constants and as a table inside
 * each OPDATA object. The rows of OPDEFS and UNDOCUMENTED_OPDEFS are the source: MODE_SIZE adds
 * the length, pack() joins the four numbers into one int, and the lambdas below the class lay the
 * results out by opcode byte. The constructor does the same for opdata, from OPDEFS alone. A
 * lookup by opcode gives 255 when that table has no such instruction. The assertions at the end
 * stop the build when a row is missing or repeated.
 */
#pragma once
#include <array>
#include <iterator>
#include <string>

namespace NesCore {

// The 6502 decode table: per opcode byte, instruction, addressing mode, size and base cycles,
// packed as inst | mode << 8 | size << 16 | cycles << 24; undefined opcodes hold 255.
class OPDATA {
 public:
  // Instruction numbers.
  static constexpr int INS_ADC = 0, INS_AND = 1, INS_ASL = 2, INS_BCC = 3, INS_BCS = 4, INS_BEQ = 5,
                       INS_BIT = 6, INS_BMI = 7, INS_BNE = 8, INS_BPL = 9, INS_BRK = 10, INS_BVC = 11,
                       INS_BVS = 12, INS_CLC = 13, INS_CLD = 14, INS_CLI = 15, INS_CLV = 16, INS_CMP = 17,
                       INS_CPX = 18, INS_CPY = 19, INS_DEC = 20, INS_DEX = 21, INS_DEY = 22, INS_EOR = 23,
                       INS_INC = 24, INS_INX = 25, INS_INY = 26, INS_JMP = 27, INS_JSR = 28, INS_LDA = 29,
                       INS_LDX = 30, INS_LDY = 31, INS_LSR = 32, INS_NOP = 33, INS_ORA = 34, INS_PHA = 35,
                       INS_PHP = 36, INS_PLA = 37, INS_PLP = 38, INS_ROL = 39, INS_ROR = 40, INS_RTI = 41,
                       INS_RTS = 42, INS_SBC = 43, INS_SEC = 44, INS_SED = 45, INS_SEI = 46, INS_STA = 47,
                       INS_STX = 48, INS_STY = 49, INS_TAX = 50, INS_TAY = 51, INS_TSX = 52, INS_TXA = 53,
                       INS_TXS = 54, INS_TYA = 55, INS_DUMMY = 56;
  // Instruction numbers of the undocumented opcodes (their own table, UNDOCUMENTED).
  static constexpr int INS_LAX = 57, INS_SAX = 58, INS_DCP = 59, INS_ISC = 60, INS_SLO = 61, INS_RLA = 62,
                       INS_SRE = 63, INS_RRA = 64, INS_ANC = 65, INS_ALR = 66, INS_ARR = 67, INS_AXS = 68,
                       INS_XAA = 69, INS_LXA = 70, INS_AHX = 71, INS_TAS = 72, INS_SHY = 73, INS_SHX = 74,
                       INS_LAS = 75;
  // Addressing modes.
  static constexpr int ADDR_ZP = 0, ADDR_REL = 1, ADDR_IMP = 2, ADDR_ABS = 3, ADDR_ACC = 4, ADDR_IMM = 5,
                       ADDR_ZPX = 6, ADDR_ZPY = 7, ADDR_ABSX = 8, ADDR_ABSY = 9, ADDR_PREIDXIND = 10,
                       ADDR_POSTIDXIND = 11, ADDR_INDABS = 12;

  // Bytes per instruction for each addressing mode, indexed by mode number.
  static constexpr int MODE_SIZE[13] = {2, 2, 1, 3, 1, 2, 2, 2, 3, 3, 2, 2, 3};

  // One instruction row, filled by position. All four fields are plain ints, so two swapped values
  // still compile. The size is left out because it follows from the mode.
  struct OpDef {
    int inst;
    // Becomes the index into the packed tables, so it must lie in 0 to 255 and appear only once
    // across both lists.
    int op;
    // One of the ADDR_ numbers. It also indexes MODE_SIZE, so a new mode needs an entry there and
    // a description in addrDesc.
    int mode;
    // Cycles before the extra ones that depend on the run, such as those for a taken branch or an
    // indexed read that crosses a page. LDA absolute,X therefore has 4, while STA absolute,X has
    // 5, because the store spends the extra cycle every time.
    int cycles;
  };

  // The documented 6502 instruction set (151 opcodes): instruction, opcode byte, addressing mode,
  // base cycles. The decode table is built from it.
  static constexpr OpDef OPDEFS[] = {
      // ADC
      {INS_ADC, 0x69, ADDR_IMM, 2},
      {INS_ADC, 0x65, ADDR_ZP, 3},
      {INS_ADC, 0x75, ADDR_ZPX, 4},
      {INS_ADC, 0x6D, ADDR_ABS, 4},
      {INS_ADC, 0x7D, ADDR_ABSX, 4},
      {INS_ADC, 0x79, ADDR_ABSY, 4},
      {INS_ADC, 0x61, ADDR_PREIDXIND, 6},
      {INS_ADC, 0x71, ADDR_POSTIDXIND, 5},
      // AND
      {INS_AND, 0x29, ADDR_IMM, 2},
      {INS_AND, 0x25, ADDR_ZP, 3},
      {INS_AND, 0x35, ADDR_ZPX, 4},
      {INS_AND, 0x2D, ADDR_ABS, 4},
      {INS_AND, 0x3D, ADDR_ABSX, 4},
      {INS_AND, 0x39, ADDR_ABSY, 4},
      {INS_AND, 0x21, ADDR_PREIDXIND, 6},
      {INS_AND, 0x31, ADDR_POSTIDXIND, 5},
      // ASL
      {INS_ASL, 0x06, ADDR_ZP, 5},
      {INS_ASL, 0x16, ADDR_ZPX, 6},
      {INS_ASL, 0x0E, ADDR_ABS, 6},
      {INS_ASL, 0x1E, ADDR_ABSX, 7},
      {INS_ASL, 0x0A, ADDR_ACC, 2},
      // Branches
      {INS_BCC, 0x90, ADDR_REL, 2},
      {INS_BCS, 0xB0, ADDR_REL, 2},
      {INS_BEQ, 0xF0, ADDR_REL, 2},
      // BIT
      {INS_BIT, 0x24, ADDR_ZP, 3},
      {INS_BIT, 0x2C, ADDR_ABS, 4},
      // Branches, BRK
      {INS_BMI, 0x30, ADDR_REL, 2},
      {INS_BNE, 0xD0, ADDR_REL, 2},
      {INS_BPL, 0x10, ADDR_REL, 2},
      {INS_BRK, 0x00, ADDR_IMP, 7},
      {INS_BVC, 0x50, ADDR_REL, 2},
      {INS_BVS, 0x70, ADDR_REL, 2},
      // Flag clears
      {INS_CLC, 0x18, ADDR_IMP, 2},
      {INS_CLD, 0xD8, ADDR_IMP, 2},
      {INS_CLI, 0x58, ADDR_IMP, 2},
      {INS_CLV, 0xB8, ADDR_IMP, 2},
      // CMP
      {INS_CMP, 0xC9, ADDR_IMM, 2},
      {INS_CMP, 0xC5, ADDR_ZP, 3},
      {INS_CMP, 0xD5, ADDR_ZPX, 4},
      {INS_CMP, 0xCD, ADDR_ABS, 4},
      {INS_CMP, 0xDD, ADDR_ABSX, 4},
      {INS_CMP, 0xD9, ADDR_ABSY, 4},
      {INS_CMP, 0xC1, ADDR_PREIDXIND, 6},
      {INS_CMP, 0xD1, ADDR_POSTIDXIND, 5},
      // CPX, CPY
      {INS_CPX, 0xE0, ADDR_IMM, 2},
      {INS_CPX, 0xE4, ADDR_ZP, 3},
      {INS_CPX, 0xEC, ADDR_ABS, 4},
      {INS_CPY, 0xC0, ADDR_IMM, 2},
      {INS_CPY, 0xC4, ADDR_ZP, 3},
      {INS_CPY, 0xCC, ADDR_ABS, 4},
      // DEC, DEX, DEY
      {INS_DEC, 0xC6, ADDR_ZP, 5},
      {INS_DEC, 0xD6, ADDR_ZPX, 6},
      {INS_DEC, 0xCE, ADDR_ABS, 6},
      {INS_DEC, 0xDE, ADDR_ABSX, 7},
      {INS_DEX, 0xCA, ADDR_IMP, 2},
      {INS_DEY, 0x88, ADDR_IMP, 2},
      // EOR
      {INS_EOR, 0x49, ADDR_IMM, 2},
      {INS_EOR, 0x45, ADDR_ZP, 3},
      {INS_EOR, 0x55, ADDR_ZPX, 4},
      {INS_EOR, 0x4D, ADDR_ABS, 4},
      {INS_EOR, 0x5D, ADDR_ABSX, 4},
      {INS_EOR, 0x59, ADDR_ABSY, 4},
      {INS_EOR, 0x41, ADDR_PREIDXIND, 6},
      {INS_EOR, 0x51, ADDR_POSTIDXIND, 5},
      // INC, INX, INY
      {INS_INC, 0xE6, ADDR_ZP, 5},
      {INS_INC, 0xF6, ADDR_ZPX, 6},
      {INS_INC, 0xEE, ADDR_ABS, 6},
      {INS_INC, 0xFE, ADDR_ABSX, 7},
      {INS_INX, 0xE8, ADDR_IMP, 2},
      {INS_INY, 0xC8, ADDR_IMP, 2},
      // JMP, JSR
      {INS_JMP, 0x4C, ADDR_ABS, 3},
      {INS_JMP, 0x6C, ADDR_INDABS, 5},
      {INS_JSR, 0x20, ADDR_ABS, 6},
      // LDA
      {INS_LDA, 0xA9, ADDR_IMM, 2},
      {INS_LDA, 0xA5, ADDR_ZP, 3},
      {INS_LDA, 0xB5, ADDR_ZPX, 4},
      {INS_LDA, 0xAD, ADDR_ABS, 4},
      {INS_LDA, 0xBD, ADDR_ABSX, 4},
      {INS_LDA, 0xB9, ADDR_ABSY, 4},
      {INS_LDA, 0xA1, ADDR_PREIDXIND, 6},
      {INS_LDA, 0xB1, ADDR_POSTIDXIND, 5},
      // LDX
      {INS_LDX, 0xA2, ADDR_IMM, 2},
      {INS_LDX, 0xA6, ADDR_ZP, 3},
      {INS_LDX, 0xB6, ADDR_ZPY, 4},
      {INS_LDX, 0xAE, ADDR_ABS, 4},
      {INS_LDX, 0xBE, ADDR_ABSY, 4},
      // LDY
      {INS_LDY, 0xA0, ADDR_IMM, 2},
      {INS_LDY, 0xA4, ADDR_ZP, 3},
      {INS_LDY, 0xB4, ADDR_ZPX, 4},
      {INS_LDY, 0xAC, ADDR_ABS, 4},
      {INS_LDY, 0xBC, ADDR_ABSX, 4},
      // LSR
      {INS_LSR, 0x46, ADDR_ZP, 5},
      {INS_LSR, 0x56, ADDR_ZPX, 6},
      {INS_LSR, 0x4E, ADDR_ABS, 6},
      {INS_LSR, 0x5E, ADDR_ABSX, 7},
      {INS_LSR, 0x4A, ADDR_ACC, 2},
      // NOP
      {INS_NOP, 0xEA, ADDR_IMP, 2},
      // ORA
      {INS_ORA, 0x09, ADDR_IMM, 2},
      {INS_ORA, 0x05, ADDR_ZP, 3},
      {INS_ORA, 0x15, ADDR_ZPX, 4},
      {INS_ORA, 0x0D, ADDR_ABS, 4},
      {INS_ORA, 0x1D, ADDR_ABSX, 4},
      {INS_ORA, 0x19, ADDR_ABSY, 4},
      {INS_ORA, 0x01, ADDR_PREIDXIND, 6},
      {INS_ORA, 0x11, ADDR_POSTIDXIND, 5},
      // Stack
      {INS_PHA, 0x48, ADDR_IMP, 3},
      {INS_PHP, 0x08, ADDR_IMP, 3},
      {INS_PLA, 0x68, ADDR_IMP, 4},
      {INS_PLP, 0x28, ADDR_IMP, 4},
      // ROL
      {INS_ROL, 0x26, ADDR_ZP, 5},
      {INS_ROL, 0x36, ADDR_ZPX, 6},
      {INS_ROL, 0x2E, ADDR_ABS, 6},
      {INS_ROL, 0x3E, ADDR_ABSX, 7},
      {INS_ROL, 0x2A, ADDR_ACC, 2},
      // ROR
      {INS_ROR, 0x66, ADDR_ZP, 5},
      {INS_ROR, 0x76, ADDR_ZPX, 6},
      {INS_ROR, 0x6E, ADDR_ABS, 6},
      {INS_ROR, 0x7E, ADDR_ABSX, 7},
      {INS_ROR, 0x6A, ADDR_ACC, 2},
      // Returns
      {INS_RTI, 0x40, ADDR_IMP, 6},
      {INS_RTS, 0x60, ADDR_IMP, 6},
      // SBC
      {INS_SBC, 0xE9, ADDR_IMM, 2},
      {INS_SBC, 0xE5, ADDR_ZP, 3},
      {INS_SBC, 0xF5, ADDR_ZPX, 4},
      {INS_SBC, 0xED, ADDR_ABS, 4},
      {INS_SBC, 0xFD, ADDR_ABSX, 4},
      {INS_SBC, 0xF9, ADDR_ABSY, 4},
      {INS_SBC, 0xE1, ADDR_PREIDXIND, 6},
      {INS_SBC, 0xF1, ADDR_POSTIDXIND, 5},
      // Flag sets
      {INS_SEC, 0x38, ADDR_IMP, 2},
      {INS_SED, 0xF8, ADDR_IMP, 2},
      {INS_SEI, 0x78, ADDR_IMP, 2},
      // STA
      {INS_STA, 0x85, ADDR_ZP, 3},
      {INS_STA, 0x95, ADDR_ZPX, 4},
      {INS_STA, 0x8D, ADDR_ABS, 4},
      {INS_STA, 0x9D, ADDR_ABSX, 5},
      {INS_STA, 0x99, ADDR_ABSY, 5},
      {INS_STA, 0x81, ADDR_PREIDXIND, 6},
      {INS_STA, 0x91, ADDR_POSTIDXIND, 6},
      // STX, STY
      {INS_STX, 0x86, ADDR_ZP, 3},
      {INS_STX, 0x96, ADDR_ZPY, 4},
      {INS_STX, 0x8E, ADDR_ABS, 4},
      {INS_STY, 0x84, ADDR_ZP, 3},
      {INS_STY, 0x94, ADDR_ZPX, 4},
      {INS_STY, 0x8C, ADDR_ABS, 4},
      // Transfers
      {INS_TAX, 0xAA, ADDR_IMP, 2},
      {INS_TAY, 0xA8, ADDR_IMP, 2},
      {INS_TSX, 0xBA, ADDR_IMP, 2},
      {INS_TXA, 0x8A, ADDR_IMP, 2},
      {INS_TXS, 0x9A, ADDR_IMP, 2},
      {INS_TYA, 0x98, ADDR_IMP, 2},
  };

  // The undocumented opcodes as the NMOS 6502 runs them: the NOP family, the combined
  // read-modify-write and load/store instructions, the immediate ones and the unstable
  // stores (93 opcodes). Only the twelve that halt the chip ($02, $12, ... $F2) are in
  // neither list. They have a table of their own, so that the decode table above (which
  // snapshots store and check) stays as it is.
  static constexpr OpDef UNDOCUMENTED_OPDEFS[] = {
      // NOP: one byte, immediate, zero page, zero page,X, absolute, absolute,X
      {INS_NOP, 0x1A, ADDR_IMP, 2},
      {INS_NOP, 0x3A, ADDR_IMP, 2},
      {INS_NOP, 0x5A, ADDR_IMP, 2},
      {INS_NOP, 0x7A, ADDR_IMP, 2},
      {INS_NOP, 0xDA, ADDR_IMP, 2},
      {INS_NOP, 0xFA, ADDR_IMP, 2},
      {INS_NOP, 0x80, ADDR_IMM, 2},
      {INS_NOP, 0x82, ADDR_IMM, 2},
      {INS_NOP, 0x89, ADDR_IMM, 2},
      {INS_NOP, 0xC2, ADDR_IMM, 2},
      {INS_NOP, 0xE2, ADDR_IMM, 2},
      {INS_NOP, 0x04, ADDR_ZP, 3},
      {INS_NOP, 0x44, ADDR_ZP, 3},
      {INS_NOP, 0x64, ADDR_ZP, 3},
      {INS_NOP, 0x14, ADDR_ZPX, 4},
      {INS_NOP, 0x34, ADDR_ZPX, 4},
      {INS_NOP, 0x54, ADDR_ZPX, 4},
      {INS_NOP, 0x74, ADDR_ZPX, 4},
      {INS_NOP, 0xD4, ADDR_ZPX, 4},
      {INS_NOP, 0xF4, ADDR_ZPX, 4},
      {INS_NOP, 0x0C, ADDR_ABS, 4},
      {INS_NOP, 0x1C, ADDR_ABSX, 4},
      {INS_NOP, 0x3C, ADDR_ABSX, 4},
      {INS_NOP, 0x5C, ADDR_ABSX, 4},
      {INS_NOP, 0x7C, ADDR_ABSX, 4},
      {INS_NOP, 0xDC, ADDR_ABSX, 4},
      {INS_NOP, 0xFC, ADDR_ABSX, 4},
      // LAX, SAX
      {INS_LAX, 0xA7, ADDR_ZP, 3},
      {INS_LAX, 0xB7, ADDR_ZPY, 4},
      {INS_LAX, 0xAF, ADDR_ABS, 4},
      {INS_LAX, 0xBF, ADDR_ABSY, 4},
      {INS_LAX, 0xA3, ADDR_PREIDXIND, 6},
      {INS_LAX, 0xB3, ADDR_POSTIDXIND, 5},
      {INS_SAX, 0x87, ADDR_ZP, 3},
      {INS_SAX, 0x97, ADDR_ZPY, 4},
      {INS_SAX, 0x8F, ADDR_ABS, 4},
      {INS_SAX, 0x83, ADDR_PREIDXIND, 6},
      // Read-modify-write with an ALU operation: DCP, ISC, SLO, RLA, SRE, RRA
      {INS_DCP, 0xC7, ADDR_ZP, 5},
      {INS_DCP, 0xD7, ADDR_ZPX, 6},
      {INS_DCP, 0xCF, ADDR_ABS, 6},
      {INS_DCP, 0xDF, ADDR_ABSX, 7},
      {INS_DCP, 0xDB, ADDR_ABSY, 7},
      {INS_DCP, 0xC3, ADDR_PREIDXIND, 8},
      {INS_DCP, 0xD3, ADDR_POSTIDXIND, 8},
      {INS_ISC, 0xE7, ADDR_ZP, 5},
      {INS_ISC, 0xF7, ADDR_ZPX, 6},
      {INS_ISC, 0xEF, ADDR_ABS, 6},
      {INS_ISC, 0xFF, ADDR_ABSX, 7},
      {INS_ISC, 0xFB, ADDR_ABSY, 7},
      {INS_ISC, 0xE3, ADDR_PREIDXIND, 8},
      {INS_ISC, 0xF3, ADDR_POSTIDXIND, 8},
      {INS_SLO, 0x07, ADDR_ZP, 5},
      {INS_SLO, 0x17, ADDR_ZPX, 6},
      {INS_SLO, 0x0F, ADDR_ABS, 6},
      {INS_SLO, 0x1F, ADDR_ABSX, 7},
      {INS_SLO, 0x1B, ADDR_ABSY, 7},
      {INS_SLO, 0x03, ADDR_PREIDXIND, 8},
      {INS_SLO, 0x13, ADDR_POSTIDXIND, 8},
      {INS_RLA, 0x27, ADDR_ZP, 5},
      {INS_RLA, 0x37, ADDR_ZPX, 6},
      {INS_RLA, 0x2F, ADDR_ABS, 6},
      {INS_RLA, 0x3F, ADDR_ABSX, 7},
      {INS_RLA, 0x3B, ADDR_ABSY, 7},
      {INS_RLA, 0x23, ADDR_PREIDXIND, 8},
      {INS_RLA, 0x33, ADDR_POSTIDXIND, 8},
      {INS_SRE, 0x47, ADDR_ZP, 5},
      {INS_SRE, 0x57, ADDR_ZPX, 6},
      {INS_SRE, 0x4F, ADDR_ABS, 6},
      {INS_SRE, 0x5F, ADDR_ABSX, 7},
      {INS_SRE, 0x5B, ADDR_ABSY, 7},
      {INS_SRE, 0x43, ADDR_PREIDXIND, 8},
      {INS_SRE, 0x53, ADDR_POSTIDXIND, 8},
      {INS_RRA, 0x67, ADDR_ZP, 5},
      {INS_RRA, 0x77, ADDR_ZPX, 6},
      {INS_RRA, 0x6F, ADDR_ABS, 6},
      {INS_RRA, 0x7F, ADDR_ABSX, 7},
      {INS_RRA, 0x7B, ADDR_ABSY, 7},
      {INS_RRA, 0x63, ADDR_PREIDXIND, 8},
      {INS_RRA, 0x73, ADDR_POSTIDXIND, 8},
      // Immediate: SBC's second opcode, ANC, ALR, ARR, AXS, and the unstable XAA and LXA
      {INS_SBC, 0xEB, ADDR_IMM, 2},
      {INS_ANC, 0x0B, ADDR_IMM, 2},
      {INS_ANC, 0x2B, ADDR_IMM, 2},
      {INS_ALR, 0x4B, ADDR_IMM, 2},
      {INS_ARR, 0x6B, ADDR_IMM, 2},
      {INS_AXS, 0xCB, ADDR_IMM, 2},
      {INS_XAA, 0x8B, ADDR_IMM, 2},
      {INS_LXA, 0xAB, ADDR_IMM, 2},
      // The stores that AND with the address's high byte plus 1, and LAS
      {INS_AHX, 0x93, ADDR_POSTIDXIND, 6},
      {INS_AHX, 0x9F, ADDR_ABSY, 5},
      {INS_TAS, 0x9B, ADDR_ABSY, 5},
      {INS_SHY, 0x9C, ADDR_ABSX, 5},
      {INS_SHX, 0x9E, ADDR_ABSY, 5},
      {INS_LAS, 0xBB, ADDR_ABSY, 4},
  };

  // One packed table entry.
  static constexpr int pack(int inst, int addr, int size, int cycles) {
    // STA absolute,X has instruction 47, mode 8, size 3 and 5 cycles, which pack to 0x0503082F;
    // shifting that right by 8 and masking with 0xFF brings back mode 8. The cycles are not
    // masked, so they must stay below 128 to keep out of the sign bit; the largest in the lists is
    // 8. A size of at least 1 makes an entry 65536 or more, so no row can be mistaken for the
    // marker 255.
    return (inst & 0xFF) | ((addr & 0xFF) << 8) | ((size & 0xFF) << 16) | (cycles << 24);
  }

  // The decode table as a constant, built from OPDEFS as the constructor builds opdata.
  static const std::array<int, 256> TABLE;
  // The undocumented opcodes, packed the same way; 255 for the documented ones and the
  // twelve that halt the chip.
  static const std::array<int, 256> UNDOCUMENTED;

  // Leaves opdata equal to TABLE, entry for entry; only a later change to opdata can make them
  // differ.
  OPDATA();
  // Replaces one entry of this object's opdata and leaves the constant tables alone. The size
  // comes from the caller, not from MODE_SIZE. An opcode outside 0 to 255 throws
  // std::runtime_error.
  void setOp(int inst, int op, int addr, int size, int cycles);

  // Indexed by opcode byte. It has no initializer here and relies on the constructor to give every
  // slot a value.
  std::array<int, 256> opdata;
  // Indexed by instruction number, so the order of the names must follow the INS_ constants from
  // INS_ADC (0) to INS_TYA (55). INS_DUMMY (56) and the numbers from INS_LAX (57) on lie past the
  // end and have no name here.
  std::array<std::string, 56> instname;
  // Indexed by ADDR_ number and padded to equal width: ADDR_IMM (5) finds "Immediate" followed by
  // eleven spaces.
  std::array<std::string, 13> addrDesc;
};

// Defined after the class because pack() can be used in a constant expression only once the class
// is complete. Being inline, the definition can stand in a header that several source files
// include. The lambda runs at compile time, so an opcode or mode outside its array stops the
// build.
inline constexpr std::array<int, 256> OPDATA::TABLE = [] {
  std::array<int, 256> t{};
  // Has to come before the loop, since it overwrites all 256 entries; opcodes without a row keep
  // this value.
  t.fill(255);
  // JMP indirect, opcode 0x6C, has instruction 27, mode 12, size 3 and 5 cycles, so entry 0x6C
  // becomes 0x05030C1B.
  for (const OpDef& d : OPDEFS) t[d.op] = pack(d.inst, d.mode, MODE_SIZE[d.mode], d.cycles);
  return t;
}();

// Built like TABLE, from the other list. 93 entries are filled and 163 stay 255: the 151
// documented opcodes and the 12 that halt.
inline constexpr std::array<int, 256> OPDATA::UNDOCUMENTED = [] {
  std::array<int, 256> t{};
  t.fill(255);
  // SBC's second opcode 0xEB packs to 0x0202052B, the same value that TABLE holds for 0xE9, so
  // both decode to the same instruction.
  for (const OpDef& d : UNDOCUMENTED_OPDEFS) t[d.op] = pack(d.inst, d.mode, MODE_SIZE[d.mode], d.cycles);
  return t;
}();

// This counts rows, not distinct opcodes. A repeated opcode would silently overwrite its earlier
// row in TABLE, but with the count fixed at 151 some other opcode would then have no entry, which
// the check over all opcodes below catches.
static_assert(std::size(OPDATA::OPDEFS) == 151, "the documented instruction set has 151 opcodes");
// 151 documented, 93 undocumented and 12 halting opcodes add up to 256, the whole range of a byte.
static_assert(std::size(OPDATA::UNDOCUMENTED_OPDEFS) == 93, "93 undocumented opcodes run, 12 halt the chip");
// The lambda is called on the spot at compile time, which lets a loop over all opcodes yield the
// single constant that static_assert needs.
static_assert(
    [] {
      for (int op = 0; op < 256; op++) {
        // Sixteen opcodes have 2 as their low digit, and four of them run: $A2 is LDX immediate,
        // and $82, $C2 and $E2 are two-byte NOPs.
        const bool halts = (op & 0x0F) == 0x02 && op != 0x82 && op != 0xA2 && op != 0xC2 && op != 0xE2;
        const bool documented = OPDATA::TABLE[op] != 255, undocumented = OPDATA::UNDOCUMENTED[op] != 255;
        // An opcode in both lists would have two meanings, and which one applied would depend on
        // the table asked first.
        if (documented && undocumented) return false;
        // Equal values mean a halting opcode with an entry or a running one without. For $02 the
        // comparison is true with false, and for $A2 false with true, so both pass.
        if (halts == (documented || undocumented)) return false;
      }
      return true;
    }(),
    "every opcode is in exactly one table, except the twelve that halt the chip");

}  // namespace NesCore
