#pragma once
#include <array>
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
  // Addressing modes.
  static constexpr int ADDR_ZP = 0, ADDR_REL = 1, ADDR_IMP = 2, ADDR_ABS = 3, ADDR_ACC = 4, ADDR_IMM = 5,
                       ADDR_ZPX = 6, ADDR_ZPY = 7, ADDR_ABSX = 8, ADDR_ABSY = 9, ADDR_PREIDXIND = 10,
                       ADDR_POSTIDXIND = 11, ADDR_INDABS = 12;

  OPDATA();
  void setOp(int inst, int op, int addr, int size, int cycles);

  std::array<int, 256> opdata;
  std::array<std::string, 56> instname;
  std::array<std::string, 13> addrDesc;
};

}  // namespace NesCore
