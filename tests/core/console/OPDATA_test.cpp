/*
 * Checks the processor's opcode tables, in which one integer per opcode packs instruction,
 * addressing mode, byte length and cycles, and 255 marks an opcode that the table leaves
 * undefined. Selected entries are compared with values packed here, then loops over all 256
 * opcodes check the counts, the separation of documented from undocumented opcodes, and the link
 * between mode and length. The tests share no table object, so their order does not matter.
 */
#include "core/console/OPDATA.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace NesCore {
namespace {

// Repeats the table's layout, lowest byte first. Each part must fit in its byte or it would spill
// into the next one. A size of at least 1 puts the result at 65536 or more, so no real entry can
// equal the marker 255.
constexpr int packed(int inst, int mode, int size, int cycles) {
  return inst | (mode << 8) | (size << 16) | (cycles << 24);
}

struct EntryCase {
  const char* name;
  int op;
  int inst, mode, size, cycles;
};

class OpdataEntryTest : public ::testing::TestWithParam<EntryCase> {};

TEST_P(OpdataEntryTest, PacksInstructionModeSizeAndCycles) {
  const EntryCase& c = GetParam();
  OPDATA d;
  EXPECT_EQ(d.opdata[c.op], packed(c.inst, c.mode, c.size, c.cycles));
}

// The last argument turns the entry's name into the test's suffix, so names must be unique and
// hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Entries, OpdataEntryTest,
    ::testing::Values(EntryCase{"JMP_indirect", 0x6C, OPDATA::INS_JMP, OPDATA::ADDR_INDABS, 3, 5},
                      EntryCase{"STA_absX", 0x9D, OPDATA::INS_STA, OPDATA::ADDR_ABSX, 3, 5},
                      EntryCase{"STA_postindexed", 0x91, OPDATA::INS_STA, OPDATA::ADDR_POSTIDXIND, 2, 6},
                      EntryCase{"LDA_absX", 0xBD, OPDATA::INS_LDA, OPDATA::ADDR_ABSX, 3, 4},
                      EntryCase{"BRK", 0x00, OPDATA::INS_BRK, OPDATA::ADDR_IMP, 1, 7},
                      EntryCase{"JSR", 0x20, OPDATA::INS_JSR, OPDATA::ADDR_ABS, 3, 6},
                      EntryCase{"LDX_zpY", 0xB6, OPDATA::INS_LDX, OPDATA::ADDR_ZPY, 2, 4},
                      EntryCase{"ASL_acc", 0x0A, OPDATA::INS_ASL, OPDATA::ADDR_ACC, 1, 2},
                      EntryCase{"ROR_absX", 0x7E, OPDATA::INS_ROR, OPDATA::ADDR_ABSX, 3, 7},
                      EntryCase{"SBC_preindexed", 0xE1, OPDATA::INS_SBC, OPDATA::ADDR_PREIDXIND, 2, 6},
                      EntryCase{"BMI", 0x30, OPDATA::INS_BMI, OPDATA::ADDR_REL, 2, 2},
                      EntryCase{"TYA", 0x98, OPDATA::INS_TYA, OPDATA::ADDR_IMP, 1, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OpdataTest, JmpIndirectHasTheDocumentedPackedValue) {
  // Spelled out without packed(), so a mistake in that helper cannot cancel itself out. The sum is
  // 0x05030C1B: cycles 5, size 3, mode 12, instruction 27.
  EXPECT_EQ(OPDATA().opdata[0x6C], 27 + 12 * 256 + 3 * 65536 + 5 * 16777216);
}

TEST(OpdataTest, ExactlyTheDocumentedOpcodesAreDefined) {
  OPDATA d;
  int defined = 0;
  for (int op = 0; op < 256; op++)
    if (d.opdata[op] != 255) defined++;
  EXPECT_EQ(defined, 151);
  for (int op : {0x02, 0x80, 0xFF, 0x1A, 0xEB, 0x9C}) EXPECT_EQ(d.opdata[op], 255) << "opcode " << op;
}

TEST(OpdataTest, TheUndocumentedOpcodesHaveATableOfTheirOwn) {
  OPDATA d;
  int undocumented = 0;
  for (int op = 0; op < 256; op++) {
    if (OPDATA::UNDOCUMENTED[op] == 255) continue;
    undocumented++;
    EXPECT_EQ(d.opdata[op], 255) << "opcode " << op << " is in both tables";
  }
  // With 151 documented opcodes and no overlap, 244 of the 256 are defined and 12 are in neither
  // table.
  EXPECT_EQ(undocumented, 93);
  for (int op : {0x02, 0x12, 0x92, 0xF2, 0xEA, 0xA9}) EXPECT_EQ(OPDATA::UNDOCUMENTED[op], 255) << "opcode " << op;
  EXPECT_EQ(OPDATA::UNDOCUMENTED[0xEB], packed(OPDATA::INS_SBC, OPDATA::ADDR_IMM, 2, 2));
  EXPECT_EQ(OPDATA::UNDOCUMENTED[0x1C], packed(OPDATA::INS_NOP, OPDATA::ADDR_ABSX, 3, 4));
  EXPECT_EQ(OPDATA::UNDOCUMENTED[0xD3], packed(OPDATA::INS_DCP, OPDATA::ADDR_POSTIDXIND, 2, 8));
  EXPECT_EQ(OPDATA::UNDOCUMENTED[0xB7], packed(OPDATA::INS_LAX, OPDATA::ADDR_ZPY, 2, 4));
}

TEST(OpdataTest, SizeFollowsTheAddressingMode) {
  // Instruction length in bytes, indexed by addressing mode; the last entry, mode 12, is the
  // indirect jump with 3.
  static const int kSize[13] = {2, 2, 1, 3, 1, 2, 2, 2, 3, 3, 2, 2, 3};
  OPDATA d;
  for (int op = 0; op < 256; op++) {
    const int e = d.opdata[op];
    if (e == 255) continue;
    const int inst = e & 0xFF, mode = (e >> 8) & 0xFF, size = (e >> 16) & 0xFF, cycles = (e >> 24) & 0xFF;
    ASSERT_LT(inst, 56) << "opcode " << op;
    // An assertion that ends the test, because the mode indexes the 13 entries of kSize on the
    // next line.
    ASSERT_LT(mode, 13) << "opcode " << op;
    EXPECT_EQ(size, kSize[mode]) << "opcode " << op;
    EXPECT_GE(cycles, 2) << "opcode " << op;
    // This bound holds for the documented table only: undocumented 0xD3 takes 8 cycles.
    EXPECT_LE(cycles, 7) << "opcode " << op;
  }
}

TEST(OpdataTest, TextTables) {
  OPDATA d;
  EXPECT_EQ(d.instname[OPDATA::INS_ADC], "ADC");
  EXPECT_EQ(d.instname[OPDATA::INS_JMP], "JMP");
  EXPECT_EQ(d.instname[OPDATA::INS_TYA], "TYA");
  for (const auto& s : d.addrDesc) EXPECT_EQ(s.size(), 20u) << "'" << s << "'";
  EXPECT_EQ(d.addrDesc[OPDATA::ADDR_ZP], "Zero Page           ");
  EXPECT_EQ(d.addrDesc[OPDATA::ADDR_POSTIDXIND], "Postindexed Indirect");
}

TEST(OpdataTest, SetOpRejectsAnOpcodeOutsideTheTable) {
  OPDATA d;
  // The two nearest misses, one past the last opcode and one before the first.
  EXPECT_THROW(d.setOp(OPDATA::INS_NOP, 256, OPDATA::ADDR_IMP, 1, 2), std::runtime_error);
  EXPECT_THROW(d.setOp(OPDATA::INS_NOP, -1, OPDATA::ADDR_IMP, 1, 2), std::runtime_error);
}

}  // namespace
}  // namespace NesCore
