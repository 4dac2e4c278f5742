/*
 * Checks the state that cartridge mappers add to a console snapshot. The tests set fields on a
 * live mapper, save the whole console, cut the mapper's record out of the inflated container and
 * compare its size and leading items. They then restore the snapshot into a fresh console and look
 * at the mapper there. The casts to a concrete mapper are by reference, so a game that selects
 * another class throws and fails the test.
 */
#include "core/console/MMAP.h"

#include <gtest/gtest.h>

#include "core/console/CPU.h"
#include "core/console/mappers/MMAP1.h"
#include "core/console/mappers/MMAP4.h"
#include "core/console/mappers/MMAP5.h"
#include "core/console/NES.h"
#include "snapshot/BinaryReader.h"
#include "snapshot/SnapshotFixture.h"
#include "snapshot/StreamUtils.h"

using KIROCore::BinaryReader;
using KIROCore::Bytes;
using KIROCore::StreamUtils;
using SnapTest::Machine;

namespace {

// The memory-map record as the container holds it.
Bytes mapperRecord(const Bytes& aSnapshot) {
  const Bytes raw = SnapTest::Inflate(aSnapshot);
  BinaryReader r(raw);
  // The name is read only to move past it, since the mapper record follows directly.
  StreamUtils::ReadString(r);
  return StreamUtils::ReadByteArray(r);
}

TEST(MMAPRecord, BaseMapperHasNoRecord) {
  NesCore::NES nes{GameCore::OPTS{}};
  NesCore::MMAP m(&nes);
  EXPECT_TRUE(m.ToBytes().empty());
  // The empty record that ToBytes returns is not accepted back by the base class.
  EXPECT_FALSE(m.FromBytes({}));
  EXPECT_TRUE(m.FromBytes({1, 2, 3}));  // nothing to read: the hook leaves the bytes alone
}

TEST(MMAPRecord, Mmc3CounterAndBanksComeBack) {
  Machine a;
  a.nes.loadROM("own4.nes");
  a.Run(3);
  auto& m = dynamic_cast<NesCore::MMAP4&>(*a.nes.mmap);
  m.command = 6;
  m.prgAddressSelect = 1;
  m.chrAddressSelect = 1;
  m.pageNumber = 1;  // the interrupt line held
  m.irqCounter = 12;
  m.irqLatchValue = 34;
  m.irqEnable = 1;
  m.prgAddressChanged = true;
  a.nes.cpu->mem[0xA123] = 0x5A;  // a program byte: banks travel with the processor memory
  const Bytes snap = a.nes.ToBytes();
  const Bytes rec = mapperRecord(snap);
  // Seven ints and one bool make 7 * 4 + 1 = 29 bytes, with the bool last.
  ASSERT_EQ(rec.size(), 29u);
  BinaryReader r(rec);
  for (const int v : {6, 1, 1, 1, 12, 34, 1}) EXPECT_EQ(r.ReadInt(), v);
  EXPECT_TRUE(r.ReadBool());

  Machine b;
  // This console has loaded no game; the restore has to load it before the mapper can be cast
  // below.
  ASSERT_TRUE(b.nes.FromBytes(snap));
  const auto& n = dynamic_cast<const NesCore::MMAP4&>(*b.nes.mmap);
  EXPECT_EQ(n.irqCounter, 12);
  EXPECT_EQ(n.irqLatchValue, 34);
  EXPECT_EQ(n.irqEnable, 1);
  EXPECT_EQ(n.pageNumber, 1);
  EXPECT_TRUE(n.irqLine());
  EXPECT_TRUE(n.prgAddressChanged);
  EXPECT_EQ(b.nes.cpu->mem[0xA123], 0x5A);
}

TEST(MMAPRecord, Mmc1RecordOf40Bytes) {
  Machine a;
  a.nes.loadROM("own1.nes");
  a.Run(2);
  auto& m = dynamic_cast<NesCore::MMAP1&>(*a.nes.mmap);
  m.regBuffer = 5;
  m.regBufferCounter = 3;
  m.romBankSelect = 9;
  const Bytes snap = a.nes.ToBytes();
  const Bytes rec = mapperRecord(snap);
  ASSERT_EQ(rec.size(), 40u);
  BinaryReader r(rec);
  EXPECT_EQ(r.ReadInt(), 5);
  EXPECT_EQ(r.ReadInt(), 3);
  Machine b;
  ASSERT_TRUE(b.nes.FromBytes(snap));
  EXPECT_EQ(dynamic_cast<const NesCore::MMAP1&>(*b.nes.mmap).romBankSelect, 9);
}

TEST(MMAPRecord, Mmc5RecordOf88Bytes) {
  Machine a;
  a.nes.loadROM("own5.nes");
  a.Run(2);
  auto& m = dynamic_cast<NesCore::MMAP5&>(*a.nes.mmap);
  m.nametable_type = {1, 2, 3, 0};
  m.mult_b = 200;
  const Bytes snap = a.nes.ToBytes();
  const Bytes rec = mapperRecord(snap);
  ASSERT_EQ(rec.size(), 88u);
  BinaryReader r(rec);
  // Six ints, 24 bytes, come before the name-table array.
  for (int i = 0; i < 6; i++) r.ReadInt();
  // The prefix counts bytes, not elements: four ints give 16.
  EXPECT_EQ(r.ReadInt(), 16);  // nametable_type as an int-array record
  Machine b;
  ASSERT_TRUE(b.nes.FromBytes(snap));
  const auto& n = dynamic_cast<const NesCore::MMAP5&>(*b.nes.mmap);
  EXPECT_EQ(n.nametable_type, m.nametable_type);
  EXPECT_EQ(n.mult_b, 200);
}

// A mapper that keeps a record refuses a snapshot without one.
TEST(MMAPRecord, MissingRecordOfAStatefulMapperIsRefused) {
  Machine a;
  a.nes.loadROM("own4.nes");
  a.Run(2);
  const Bytes raw = SnapTest::Inflate(a.nes.ToBytes());
  BinaryReader r(raw);
  const std::string name = StreamUtils::ReadString(r);
  StreamUtils::ReadByteArray(r);
  KIROCore::BinaryWriter w;
  StreamUtils::Write(w, name);
  StreamUtils::Write(w, Bytes{});
  // The reader stands just past the old mapper record, so the remaining records are copied
  // unchanged and only the missing record can cause the refusal.
  w.WriteBytes(raw.data() + r.Position(), r.Remaining());
  Machine b;
  EXPECT_FALSE(b.nes.FromBytes(SnapTest::Deflate(w.Data())));
  // A refused restore must not leave a game behind on a console that had none.
  EXPECT_FALSE(b.nes._romId.has_value());
}

}  // namespace
