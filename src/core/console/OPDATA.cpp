/*
 * Fills an OPDATA object when it is constructed: the two name lists first, then the decode table,
 * which starts as all 255 and receives each row of OPDEFS through setOp(). Opcodes found only in
 * UNDOCUMENTED_OPDEFS keep 255 here.
 */
#include "core/console/OPDATA.h"

#include <stdexcept>
#include <string>

namespace NesCore {

namespace {

// Pads a mode description to the fixed display width of 20 characters.
std::string pad20(const char* aText) {
  std::string s(aText);
  s.resize(20, ' ');
  return s;
}

}  // namespace

OPDATA::OPDATA()
    : instname{"ADC", "AND", "ASL", "BCC", "BCS", "BEQ", "BIT", "BMI", "BNE", "BPL", "BRK", "BVC", "BVS", "CLC",
               "CLD", "CLI", "CLV", "CMP", "CPX", "CPY", "DEC", "DEX", "DEY", "EOR", "INC", "INX", "INY", "JMP",
               "JSR", "LDA", "LDX", "LDY", "LSR", "NOP", "ORA", "PHA", "PHP", "PLA", "PLP", "ROL", "ROR", "RTI",
               "RTS", "SBC", "SEC", "SED", "SEI", "STA", "STX", "STY", "TAX", "TAY", "TSX", "TXA", "TXS", "TYA"},
      addrDesc{pad20("Zero Page"),           pad20("Relative"),           pad20("Implied"),
               pad20("Absolute"),            pad20("Accumulator"),        pad20("Immediate"),
               pad20("Zero Page,X"),         pad20("Zero Page,Y"),        pad20("Absolute,X"),
               pad20("Absolute,Y"),          pad20("Preindexed Indirect"), pad20("Postindexed Indirect"),
               pad20("Indirect Absolute")} {
  opdata.fill(255);
  // LDA immediate, the row 29, 0xA9, 5, 2, gets size 2 from MODE_SIZE[5] and is stored as
  // 0x0202051D.
  for (const OpDef& d : OPDEFS) setOp(d.inst, d.op, d.mode, MODE_SIZE[d.mode], d.cycles);
}

void OPDATA::setOp(int inst, int op, int addr, int size, int cycles) {
  // The array's index operator does not check its range, so a bad opcode has to be stopped here.
  if (op < 0 || op > 255) throw std::runtime_error("OPDATA: opcode out of range: " + std::to_string(op));
  opdata[op] = pack(inst, addr, size, cycles);
}

}  // namespace NesCore
