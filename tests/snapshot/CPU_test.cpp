/*
 * Pins down the byte layout of the CPU's snapshot record and how it is restored. fill() gives a
 * CPU recognisable values, ToBytes() turns them into a record, and the tests either read that
 * record field by field, load it into a second console's CPU, or damage it and expect FromBytes()
 * to refuse.
 */
#include "core/console/CPU.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console/NES.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/SnapshotFixture.h"
#include "snapshot/StreamUtils.h"
#include "util/base/MyLog.h"

using KIROCore::BinaryReader;
using KIROCore::Bytes;
using KIROCore::StreamUtils;
using NesCore::CPU;

namespace {

// Every field gets its own value so that a swapped pair shows.
void fill(CPU& c) {
  // 7 is odd, so any 256 cells in a row hold 256 different values; cell 37 gets 259 & 0xFF = 3.
  for (size_t i = 0; i < c.mem.size(); i++) c.mem[i] = static_cast<int>((i * 7) & 0xFF);
  int v = 1000;
  for (int* f : {&c.cyclesToHalt, &c.REG_ACC, &c.REG_X, &c.REG_Y, &c.REG_SP, &c.REG_PC, &c.REG_PC_NEW, &c.REG_STATUS,
                 &c.F_CARRY, &c.F_DECIMAL, &c.F_INTERRUPT, &c.F_INTERRUPT_NEW, &c.F_OVERFLOW, &c.F_SIGN, &c.F_ZERO,
                 &c.F_NOTUSED, &c.F_NOTUSED_NEW, &c.F_BRK, &c.F_BRK_NEW, &c.irqType})
    *f = v++;
  // The two flags get opposite values, so swapping them would show too.
  c.irqRequested = true;
  c.crash = false;
  c.opdata[0x42] = 0x11223344;
}

TEST(CPURecord, FieldsInOrder) {
  NesCore::NES nes{GameCore::OPTS{}};
  CPU& c = *nes.cpu;
  fill(c);
  const Bytes rec = c.ToBytes();
  // Memory 4 + 262144, cyclesToHalt 4, a flag 1, 18 ints 72, opdata 4 + 1024, a flag 1 and irqType
  // 4 add up to 263258.
  ASSERT_EQ(rec.size(), 263258u);
  BinaryReader r(rec);
  // An array is preceded by its length in bytes, not entries: 65536 * 4.
  EXPECT_EQ(r.ReadInt(), 262144);
  for (size_t i = 0; i < 65536; i++) ASSERT_EQ(r.ReadInt(), c.mem[i]) << i;
  EXPECT_EQ(r.ReadInt(), c.cyclesToHalt);
  EXPECT_TRUE(r.ReadBool());
  for (const int f : {c.REG_ACC, c.REG_X, c.REG_Y, c.REG_SP, c.REG_PC, c.REG_PC_NEW, c.REG_STATUS, c.F_CARRY,
                      c.F_DECIMAL, c.F_INTERRUPT, c.F_INTERRUPT_NEW, c.F_OVERFLOW, c.F_SIGN, c.F_ZERO, c.F_NOTUSED,
                      c.F_NOTUSED_NEW, c.F_BRK, c.F_BRK_NEW})
    EXPECT_EQ(r.ReadInt(), f);
  EXPECT_EQ(r.ReadInt(), 1024);
  for (size_t i = 0; i < 256; i++) ASSERT_EQ(r.ReadInt(), c.opdata[i]) << i;
  EXPECT_FALSE(r.ReadBool());
  EXPECT_EQ(r.ReadInt(), c.irqType);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(CPURecord, RestoresEveryField) {
  NesCore::NES a{GameCore::OPTS{}}, b{GameCore::OPTS{}};
  fill(*a.cpu);
  const Bytes rec = a.cpu->ToBytes();
  ASSERT_TRUE(b.cpu->FromBytes(rec));
  // Comparing whole records covers every saved field at once.
  EXPECT_EQ(b.cpu->ToBytes(), rec);
  EXPECT_EQ(b.cpu->REG_PC_NEW, a.cpu->REG_PC_NEW);
  EXPECT_EQ(b.cpu->opdata, a.cpu->opdata);
}

TEST(CPURecord, RefusedRecords) {
  std::vector<std::string> errors;
  KIROCore::MyLog::SetErrorFunc([&](const std::string& m) { errors.push_back(m); });
  NesCore::NES a{GameCore::OPTS{}}, b{GameCore::OPTS{}};
  fill(*a.cpu);
  const Bytes rec = a.cpu->ToBytes();
  const Bytes before = b.cpu->ToBytes();

  EXPECT_FALSE(b.cpu->FromBytes({}));  // a missing record changes nothing
  EXPECT_EQ(b.cpu->ToBytes(), before);
  EXPECT_TRUE(errors.empty());

  Bytes shortMem = rec;
  shortMem[0] = 0xFC;  // count 262140: not 65536 entries
  EXPECT_FALSE(b.cpu->FromBytes(shortMem));
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("KIRO: wrong size array - int!"), std::string::npos);

  // irqType is the last four bytes, so dropping one leaves it incomplete.
  EXPECT_FALSE(b.cpu->FromBytes(Bytes(rec.begin(), rec.end() - 1)));  // cut inside irqType
  EXPECT_EQ(errors.size(), 2u);
  // The error function holds a reference to the local errors, so it must not outlive this test.
  KIROCore::MyLog::SetErrorFunc(nullptr);
}

}  // namespace
